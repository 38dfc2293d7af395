#pragma once
// The maker's volume control and folder tree: the program only creates them.
#include "platform/ui/KstCtrl.h"

#include <QSlider>
#include <QTreeView>

class KstVolumeCtrl : public QSlider, public KstCtrl {
    Q_OBJECT
public:
    explicit KstVolumeCtrl(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
};

// Folders of the file system as a tree; the path of the current folder is the text.
class KstFolderTreeCtrl : public QTreeView, public KstCtrl {
    Q_OBJECT
public:
    explicit KstFolderTreeCtrl(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    QString CurrentPath() const;
    bool SetCurrentPath(const QString& path);
};
