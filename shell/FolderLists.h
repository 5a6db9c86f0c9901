#pragma once

// The three lists of a folder choice: the mounted volumes, the folder tree as a list, and the
// files of a folder that match a pattern. Each is filled from the file system at once, so what
// it shows is known as soon as its path is set.

#include <QComboBox>
#include <QListWidget>

#include <functional>

namespace shell {

// The folder tree of one folder: the root, each folder on the way down to the current one, then
// the current folder's subfolders. A double click or Enter on an entry opens that folder.
class FolderList : public QListWidget {
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The current folder, without a trailing "/" (the root is "/").
    QString path() const { return path_; }
    // Opens the folder. False, with the list unchanged, when it is not a readable folder.
    bool setPath(const QString& folder);

    // Called after every change of the path.
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(const QListWidgetItem* item);

    QString path_;
};

// The mounted volumes that hold files (the root first), by the folder they are mounted on.
class DriveList : public QComboBox {
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The folder the chosen volume is mounted on.
    QString drive() const;
    // Chooses the volume that holds the path.
    void setDrive(const QString& path);

    // Called when the user chooses a volume.
    std::function<void()> onChange;
};

// The files of one folder whose names match the pattern, letter case ignored, in name order.
class FileList : public QListWidget {
public:
    explicit FileList(QWidget* parent = nullptr);

    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    QString path() const { return path_; }
    void setPath(const QString& folder);

private:
    void refill();

    QString pattern_ = QStringLiteral("*");
    QString path_;
};

} // namespace shell
