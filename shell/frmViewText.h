#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// The text viewer: a read-only text under a caption, with a "Don't show this to me again." box
// for texts the user may switch off.
class frmViewText : public QDialog {
    Q_OBJECT

public:
    explicit frmViewText(QWidget* parent = nullptr);

    void showText(const QString& text, const QString& title, bool offerDontShow, bool dontShow);
    bool dontShowChecked() const;
    QString text() const;

private:
    QPlainTextEdit* txtView;
    QCheckBox* chkDontShow;
    QPushButton* cmdClose;
};

// Shows a text (mode 6: the text file named, with the "Don't show this to me again." box, which
// adds or removes DONTSHOW; in the SYSTEM tag) modally in the text viewer; gives back its text.
std::string ViewText(const std::string& textOrFile, const std::string& title, std::int16_t mode,
                     const std::string& appPath);

} // namespace shell
