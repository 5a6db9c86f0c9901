/*
 * Fills three list widgets from the file system with Qt's directory and volume classes. Setting a
 * folder on the folder tree or the file list clears it and reads it again, while the volume list
 * is read once, when it is built. The tree calls back after each successful change, whether it
 * came from code, a double click or Enter; the volume list calls back only for a choice by the
 * user.
 */
#include "shell/FolderLists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>

#include <algorithm>

namespace shell {

namespace {

// Holds the full path behind each indented entry, so opening one never has to parse its visible
// text.
constexpr int PathRole = Qt::UserRole;

QString withoutTrailingSlash(QString folder)
{
    // The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

} // namespace

FolderList::FolderList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) { openEntry(item); });
}

bool FolderList::setPath(const QString& folder)
{
    const QFileInfo info(folder);
    // Tested before clear(), so a refused folder also leaves path_ alone and runs no callback.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable()) {
        return false;
    }
    const QString path = withoutTrailingSlash(QDir::cleanPath(info.absoluteFilePath()));
    clear();

    // The way down from the root, each folder one step further in.
    int depth = 0;
    QString reached;
    auto addEntry = [this](const QString& text, const QString& target, int indent) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(QString(indent * 2, u' ') + text, this);
        item->setData(PathRole, target);
        return item;
    };
    QListWidgetItem* current = addEntry(QStringLiteral("/"), QStringLiteral("/"), depth);
    // For "/usr/lib" this adds "usr" (target "/usr") and "lib" (target "/usr/lib"); depth ends at
    // 2, so the subfolders are indented at 3. For the root it adds nothing and the "/" entry stays
    // current.
    for (const QString& element : path.split(u'/', Qt::SkipEmptyParts)) {
        reached += u'/' + element;
        current = addEntry(element, reached, ++depth);
    }
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        addEntry(name, QDir::cleanPath(path + u'/' + name), depth + 1);
    }
    setCurrentItem(current);
    // Stored before the callback runs, because the handler asks for path().
    path_ = path;
    if (onChange) {
        onChange();
    }
    return true;
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() != nullptr) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::openEntry(const QListWidgetItem* item)
{
    if (item != nullptr) {
        // setPath() clears the list and with it deletes this item; the path is copied out first,
        // and the item must not be used afterwards.
        setPath(item->data(PathRole).toString());
    }
}

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent)
{
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes of a block device hold files; the kernel's own file systems do not.
        if (volume.isValid() && volume.device().startsWith("/dev/") && !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    // Sorting starts at the second entry so that the root stays first.
    std::sort(roots.begin() + 1, roots.end());
    addItems(roots);
    // The activated signal comes from user choices only, so setDrive() can be called from an
    // onChange handler without setting it off again.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (onChange) {
            onChange();
        }
    });
}

QString DriveList::drive() const
{
    return currentText();
}

void DriveList::setDrive(const QString& path)
{
    const QStorageInfo volume(path);
    const QString root = volume.isValid() ? volume.rootPath() : QStringLiteral("/");
    int index = findText(root);
    // A volume that was not listed at construction, such as one mounted since, is added at the
    // end.
    if (index < 0) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::setPattern(const QString& pattern)
{
    pattern_ = pattern;
    refill();
}

void FileList::setPath(const QString& folder)
{
    path_ = folder;
    refill();
}

void FileList::refill()
{
    clear();
    // QDir takes an empty path as the current directory, so without this the list would show files
    // nobody asked for.
    if (path_.isEmpty()) {
        return;
    }
    QDir dir(path_);
    // Without QDir::CaseSensitive the pattern matches names in any letter case.
    dir.setFilter(QDir::Files);
    dir.setNameFilters({pattern_});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

} // namespace shell
