#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace platform::automation {
class Date;
}
namespace platform::dao {
class Database;
}

namespace shell {

// The about box: the product, who is working, the current time, the program's version and the
// dictionary's version. Modal until Close; the time goes on while it is shown.
class frmSplash : public QDialog {
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // Fills the box from the dictionary, the version and the user: with inInfo the about box,
    // shown modally; without, the splash window, shown without waiting (its caller closes it).
    void load_about_box(bool inInfo, const platform::dao::Database& igdbdiction,
                        const std::string& MySessionSoftwareVersionID,
                        const platform::automation::Date& MySessionSoftwareVersionDate, const std::string& userid);

    // The versionid of the dictionary's SYSTEM row of module KESH, trimmed; empty when it cannot
    // be read.
    std::string GetDictVersion();

    void tmrSplash_Timer();
    void cmdSplash_Click();
    // What Close speaks when it takes the focus.
    std::string spokenSummary() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fill(const platform::dao::Database& dictionary, const std::string& versionId,
              const platform::automation::Date& versionDate, const std::string& userId);

    QLabel* Picture1;
    QLabel* Label1;
    QFrame* picSplash2;
    // mh3dlabel1 by index: 0 time, 2 dictionary version, 5 version date, 6 version id, 7 user.
    std::array<QLabel*, 8> mh3dlabel1{};
    QLineEdit* timetext;
    QLineEdit* whoami;
    QLineEdit* versid;
    QLabel* Mh3dLabel8;
    QLineEdit* version;
    QPushButton* cmdSplash;
    QTimer* tmrSplash;
    std::unique_ptr<platform::dao::Database> dictionary_;
};

} // namespace shell
