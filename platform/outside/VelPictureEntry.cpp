/*
 * Shows one option's picture in a modal window above a text the user can edit, and returns the
 * text. EditPicture() finds the picture's file by its place in a list and falls back to the
 * caption when there is no picture to show; members() makes the method callable by name with its
 * arguments by position.
 */
#include "platform/outside/VelPictureEntry.h"

#include "platform/outside/OkCancelButtons.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <filesystem>

namespace outside {

namespace automation = platform::automation;

namespace {

// The index-th item of a ";"-list; empty past its end.
std::string listItem(const std::string& list, int index)
{
    // For "a.bmp;b.bmp" and index 1, from moves past the ";" at 5 to 6, and no further ";"
    // follows, so the rest, "b.bmp", is the item. Index 0 or below gives the first item.
    std::size_t from = 0;
    for (int i = 0; i < index; ++i) {
        from = list.find(';', from);
        if (from == std::string::npos) {
            return {};
        }
        ++from;
    }
    const std::size_t to = list.find(';', from);
    return list.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

} // namespace

std::string vel_pictureedit::EditPicture(const std::string& storedText, const std::string& pictures,
                                         const std::string& caption, int listIndex, const std::string& folder)
{
    // The window lives on the stack and owns its widgets, so the text has to be read before the
    // function returns.
    QDialog window;
    window.setObjectName("vel_pictureedit");
    window.setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(&window);
    auto* picture = new QLabel(&window);
    picture->setObjectName("picPicture");
    const std::string file = listItem(pictures, listIndex);
    const QPixmap image(QString::fromStdString((std::filesystem::path(folder) / file).string()));
    // With an empty item the path is only the folder, so the name is tested as well as the image;
    // a file that cannot be read as a picture leaves the image null.
    if (!file.empty() && !image.isNull()) {
        picture->setPixmap(image);
    } else {
        picture->setText(QString::fromStdString(caption));
    }
    layout->addWidget(picture);
    auto* text = new QPlainTextEdit(QString::fromStdString(storedText), &window);
    text->setObjectName("txtEntry");
    layout->addWidget(text);
    addOkCancelButtons(window, *layout);
    if (window.exec() != QDialog::Accepted) {
        return storedText;
    }
    return text->toPlainText().toStdString();
}

const automation::MemberTable& vel_pictureedit::members() const
{
    using automation::Arguments;
    using automation::Variant;
    // Built at the first call and shared by all objects of the class, which is why the function
    // gets the object as a parameter and captures nothing.
    static const automation::MemberTable table =
        automation::MemberTable::of<vel_pictureedit>().method("EditPicture", 9, [](vel_pictureedit& entry, Arguments a) {
            return Variant(entry.EditPicture(a[0].toStringOrEmpty(), a[1].toStringOrEmpty(), a[2].toStringOrEmpty(),
                                             a[3].toInt16(), a[4].toStringOrEmpty()));
        });
    return table;
}

} // namespace outside
