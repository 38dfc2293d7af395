#pragma once
// The maker's controls by the kind names that dialog templates give them.

// Registers every control kind with the window layer; the program and the test
// programs call it once at start-up, before the first dialog is made.
void KstRegisterControls();
