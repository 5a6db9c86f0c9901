#pragma once

// The window "Archive Information": the archive databases listed in ARCHIVES, a new one defined,
// the active one chosen, an unused one deleted.

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace management {

// The names of the databases the program uses, which no archive may take (compared without
// regard to case).
bool IsReservedDatabaseName(const std::string& name);

class ArcInfo : public QDialog {
    Q_OBJECT

public:
    explicit ArcInfo(QWidget* parent = nullptr);

    void Clear_Screen();
    void Fill_Archive();
    void Enable_Screen(bool on);
    bool HasNothing() const;

    void cmdArcInfo_Click(int index);
    void cmdSelectArchiveDir_Click();
    // The grid's selection of a row, by keyboard or mouse.
    void arcSpread_Select();

    // The id of the definition shown: "" none, "NEWSK" a new one, else its arc_id.
    const std::string& selectedId() const { return selectedId_; }
    // The spoken summary of the selected grid rows.
    std::string gridSummary() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FillArchiveGrid();
    bool ValidateArchiveInput(bool closing);
    bool save_check(const std::string& id, bool closing);
    bool deleteArchive();

    QLabel* lblSelArchive;
    QGroupBox* frameArchiveInfo;
    QLabel* lblDBName;
    QLabel* lblMDB;
    QLabel* lblLocPath;
    QLabel* lblDescription;
    QLineEdit* txtArcDBName;
    QLineEdit* txtArcPath;
    QLineEdit* txtDescription;
    QPushButton* cmdSelectArchiveDir;
    QCheckBox* chkMakeActive;
    platform::ui::Grid* arcSpread;
    std::array<QPushButton*, 4> cmdArcInfo{};

    std::string selectedId_;
    std::string selectedTag_;
    bool archiveActive_ = true;
};

// Archive Setup: the window modally over parent.
void ShowArchiveSetup(QWidget* parent);

} // namespace management
