/*
 * Two thin wrappers that turn Qt signals into event 1: a slider tells its value from 0 to 100, and
 * a folder tree tells the path of its current folder.
 */
#include "platform/kstctrl/KstVolumeCtrl.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

KstVolumeCtrl::KstVolumeCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    Register(this);
    setRange(0, 100);
    connect(this, &QSlider::valueChanged, this, [this](int v) { Fire(1, {v}); });
}

KstFolderTreeCtrl::KstFolderTreeCtrl(QWidget* parent) : QTreeView(parent) {
    Register(this);
    auto* model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // QFileSystemModel reads nothing until it has a root path.
    model->setRootPath(QDir::rootPath());
    setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    // Connected after setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&) { Fire(1, {CurrentPath()}); });
}

QString KstFolderTreeCtrl::CurrentPath() const {
    // The cast relies on the model set in the constructor; another model type would break it.
    auto* model = static_cast<QFileSystemModel*>(this->model());
    return currentIndex().isValid() ? model->filePath(currentIndex()) : QString();
}

bool KstFolderTreeCtrl::SetCurrentPath(const QString& path) {
    auto* model = static_cast<QFileSystemModel*>(this->model());
    const QModelIndex i = model->index(path);
    if (!i.isValid()) return false;
    // Moving to another folder also fires event 1, as a user's choice does.
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}
