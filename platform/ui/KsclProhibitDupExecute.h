#pragma once
// The single-instance guard: a lock per user and program, held while the program
// runs. A second start of the same program by the same user finds it taken.
#include "platform/core/Types.h"

#include <QString>

class CKsclProhibitDupExecute {
public:
    // name: the program's lock name; empty takes the application's name.
    explicit CKsclProhibitDupExecute(const QString& name = QString());
    ~CKsclProhibitDupExecute();
    // Takes the lock; non-zero when another instance holds it (this one must end).
    // bActivate asks the running instance to come forward (nothing more here).
    int CheckPrevInstance(int bActivate);
    void ExitInstance();
    // The lock file, in $XDG_RUNTIME_DIR (else the temporary folder).
    QString LockPath() const;

private:
    QString m_name;
    int m_fd = -1;
};
