#pragma once

#include <QDialog>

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

} // namespace shell
