// The program's entry point: the one application object and the framework's start.
#include "platform/kstctrl/KstControls.h"
#include "platform/ui/WinApp.h"
#include "shell/PostcardApp.h"

namespace {
CPostcardApp theApp;
} // namespace

int main(int argc, char** argv) {
    KstRegisterControls();
    return AfxWinMain(argc, argv);
}
