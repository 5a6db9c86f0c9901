/*
 * Runs the dialog that lists, adds, activates and deletes archive databases kept in the ARCHIVES
 * table. selectedId_ drives it: empty means nothing is chosen, NewDefinition means an entry not
 * yet stored, and anything else is the arc_id of a row. Choosing a row, New, Save and Cancel all
 * go through save_check first, which validates the boxes, asks before writing and tells the caller
 * whether it may go on. When the active archive changes, save_check also updates the session's
 * archive path and name and creates the database file if it does not exist. Cancel closes the
 * dialog only while an archive is active.
 */
#include "management/ArcInfo.h"

#include "management/Archives.h"
#include "management/CasesSupport.h"
#include "management/StoreSupport.h"

#include "shell/Select_Dir.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Grid.h"
#include "platform/win/Folders.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace management {

namespace dao = platform::dao;
using shell::toQt;
using shell::toStd;

namespace {

// Stands in selectedId_ where a stored archive has its number. It must be tested before the id is
// used as a key, since no row has it.
constexpr const char* NewDefinition = "NEWSK";
// Rows beyond this count are not read into the grid and so cannot be selected there.
constexpr int MaximumRows = 1000;
// Grid columns count from 1, and row 0 holds the headers. The order must match both the header
// list in the constructor and the field order of the query in FillArchiveGrid, where field 0 goes
// to column 1.
enum Column { NameColumn = 1, ActiveColumn = 2, LocationColumn = 3, DescriptionColumn = 4, IdColumn = 5, TagColumn = 6 };

// Trimming makes a box with only blanks count as empty, and lets save_check compare it with stored
// values, which are trimmed in the same way.
std::string boxText(const QLineEdit& box)
{
    return shell::trimBlanks(toStd(box.text()));
}

} // namespace

// Compares whole names without regard to case or outer blanks: " kesh " is reserved, "KESH2" is
// not.
bool IsReservedDatabaseName(const std::string& name)
{
    for (const char* used : {"KESH", "KESHDICT", "EXPORT", "KESHTRACK", "FILES", "ICD9", "CMG", "printer"}) {
        if (platform::automation::equalsIgnoringCase(shell::trimBlanks(name), used)) {
            return true;
        }
    }
    return false;
}

// The window flags give a title bar without a close button, so leaving goes through Cancel or
// Escape. Members are initialized in the order the class declares them, and frameArchiveInfo must
// come before the controls that take it as parent. The parents own the controls, so nothing is
// deleted by hand.
ArcInfo::ArcInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , lblSelArchive(new QLabel(shell::captionText(500, "Select an archive database:"), this))
    , frameArchiveInfo(new QGroupBox(shell::captionText(501, "Enter Archive Information"), this))
    , lblDBName(new QLabel(shell::captionText(502, "Database Name:"), frameArchiveInfo))
    , lblMDB(new QLabel(shell::captionText(511, ".MDB"), frameArchiveInfo))
    , lblLocPath(new QLabel(shell::captionText(504, "Location (Path):"), frameArchiveInfo))
    , lblDescription(new QLabel(shell::captionText(505, "Description") + QStringLiteral(":"), frameArchiveInfo))
    , txtArcDBName(new QLineEdit(frameArchiveInfo))
    , txtArcPath(new QLineEdit(frameArchiveInfo))
    , txtDescription(new QLineEdit(frameArchiveInfo))
    , cmdSelectArchiveDir(new QPushButton(QStringLiteral("..."), frameArchiveInfo))
    , chkMakeActive(new QCheckBox(shell::captionText(506, "Make this database the active archive database."), this))
    , arcSpread(new platform::ui::Grid(this))
{
    setObjectName(QStringLiteral("ArcInfo"));
    setWindowTitle(shell::captionText(516, "Archive Information"));
    // The position in this list is the index passed to cmdArcInfo_Click, whose switch depends on
    // it: 0 deletes, 1 starts a new entry, 2 saves, and 3 cancels.
    const std::pair<int, const char*> buttons[] = {{512, "Delete"}, {513, "New"}, {514, "Save"}, {515, "Cancel"}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(shell::captionText(buttons[i].first, buttons[i].second), this);
        button->setObjectName(QStringLiteral("cmdArcInfo(%1)").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box could then press one of them, such as Delete.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdArcInfo_Click(i); });
        cmdArcInfo[static_cast<std::size_t>(i)] = button;
    }
    shell::nameControls({{lblSelArchive, "lblSelArchive"},
                         {frameArchiveInfo, "frameArchiveInfo"},
                         {lblDBName, "lblDBName"},
                         {lblMDB, "lblMDB"},
                         {lblLocPath, "lblLocPath"},
                         {lblDescription, "lblDescription"},
                         {txtArcDBName, "txtArcDBName"},
                         {txtArcPath, "txtArcPath"},
                         {txtDescription, "txtDescription"},
                         {cmdSelectArchiveDir, "cmdSelectArchiveDir"},
                         {chkMakeActive, "chkMakeActive"},
                         {arcSpread, "arcSpread"}});
    // Letters, digits and "_" only, typed or pasted.
    txtArcDBName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]{0,8}")), txtArcDBName));
    // The same limit as in the validator's pattern; a longer paste is cut to fit instead of
    // failing the pattern as a whole.
    txtArcDBName->setMaxLength(8);
    txtDescription->setMaxLength(50);

    arcSpread->setColumnCount(6);
    const std::pair<int, const char*> headers[] = {{507, "Name"},        {509, "Active"},  {510, "Location"},
                                                   {505, "Description"}, {517, "Archive"}, {518, "Tag"}};
    for (int column = 1; column <= 6; ++column) {
        arcSpread->setText(0, column, shell::captionText(headers[column - 1].first, headers[column - 1].second));
    }
    // The grid only shows and selects; values are entered in the boxes below it.
    arcSpread->setLocked(true);
    arcSpread->setRowSelection(platform::ui::Grid::RowSelection::Single);
    // Tab leaves the grid for the next control instead of moving from cell to cell.
    arcSpread->setTabKeyNavigation(false);
    arcSpread->setColumnWidthInCharacters(NameColumn, 10);
    arcSpread->setColumnWidthInCharacters(ActiveColumn, 6);
    arcSpread->setColumnWidthInCharacters(LocationColumn, 28);
    arcSpread->setColumnWidthInCharacters(DescriptionColumn, 22);
    arcSpread->setColumnWidthInCharacters(IdColumn, 7);
    arcSpread->setColumnWidthInCharacters(TagColumn, 10);
    arcSpread->setMinimumHeight(arcSpread->verticalHeader()->defaultSectionSize() * 6);
    // A click on the header row, row 0, selects no archive.
    connect(arcSpread, &platform::ui::Grid::cellClick, this, [this](int row, int) {
        if (row > 0) {
            arcSpread_Select();
        }
    });
    // Acts on release, when an arrow key has already moved the active cell, so arcSpread_Select
    // reads the new row.
    connect(arcSpread, &platform::ui::Grid::keyReleased, this, [this](int, Qt::KeyboardModifiers) { arcSpread_Select(); });
    connect(cmdSelectArchiveDir, &QPushButton::clicked, this, &ArcInfo::cmdSelectArchiveDir_Click);
    // The clicked signal comes from the user only. Clear_Screen and Fill_Archive set the box with
    // setChecked, which does not raise it, so they cause no speech.
    connect(chkMakeActive, &QCheckBox::clicked, this, [this] {
        shell::Speak_Entry_Item(2, chkMakeActive->isChecked() ? "1" : "0", toStd(chkMakeActive->text()));
    });

    auto* fields = new QGridLayout(frameArchiveInfo);
    fields->addWidget(lblDBName, 0, 0);
    auto* nameLine = new QHBoxLayout;
    txtArcDBName->setFixedWidth(txtArcDBName->fontMetrics().averageCharWidth() * 12);
    nameLine->addWidget(txtArcDBName);
    nameLine->addWidget(lblMDB);
    nameLine->addStretch(1);
    fields->addLayout(nameLine, 0, 1);
    fields->addWidget(lblLocPath, 1, 0);
    auto* pathLine = new QHBoxLayout;
    pathLine->addWidget(txtArcPath, 1);
    pathLine->addWidget(cmdSelectArchiveDir);
    fields->addLayout(pathLine, 1, 1);
    fields->addWidget(lblDescription, 2, 0);
    fields->addWidget(txtDescription, 2, 1);
    auto* buttonsLine = new QHBoxLayout;
    buttonsLine->addStretch(1);
    for (QPushButton* button : cmdArcInfo) {
        buttonsLine->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSelArchive);
    layout->addWidget(arcSpread, 1);
    layout->addWidget(chkMakeActive);
    layout->addWidget(frameArchiveInfo);
    layout->addLayout(buttonsLine);
    // Each call places the second control after the first, so the calls have to follow the chain
    // in order. The loop continues it from the first button to the last.
    setTabOrder(arcSpread, chkMakeActive);
    setTabOrder(chkMakeActive, txtArcDBName);
    setTabOrder(txtArcDBName, txtArcPath);
    setTabOrder(txtArcPath, cmdSelectArchiveDir);
    setTabOrder(cmdSelectArchiveDir, txtDescription);
    setTabOrder(txtDescription, cmdArcInfo[0]);
    for (std::size_t i = 1; i < cmdArcInfo.size(); ++i) {
        setTabOrder(cmdArcInfo[i - 1], cmdArcInfo[i]);
    }
    shell::installKeyPreview(*this, *this);

    // The grid marks its first row as active, but selectedId_ is not set by filling it. Until a
    // row is chosen, save_check has nothing to do and Delete refuses.
    FillArchiveGrid();
    // With speech enabled the browse button is hidden and the path has to be typed. Qt skips a
    // hidden control when tabbing, so the chain above still works.
    cmdSelectArchiveDir->setVisible(shell::shellState().SpeechEnabled == 0);
    Enable_Screen(false);
    resize(760, sizeHint().height());
    shell::CenterForm(*this);
}

// Replaces the grid's content with the table's rows in rowid order and makes the first row active.
// It leaves selectedId_ and the boxes alone; callers reset those where needed.
void ArcInfo::FillArchiveGrid()
{
    dao::Recordset rows = dataDb().OpenRecordset(
        "SELECT ArcName, isactive, arcpath, Description, arc_id, tag FROM ARCHIVES ORDER BY rowid", dao::dbOpenSnapshot);
    // The rows are read first because the grid's row count has to be set before its cells are
    // filled.
    std::vector<std::array<std::string, 6>> read;
    for (; !rows.EOF_() && static_cast<int>(read.size()) < MaximumRows; rows.MoveNext()) {
        std::array<std::string, 6> row;
        for (int i = 0; i < 6; ++i) {
            row[static_cast<std::size_t>(i)] = shell::trimBlanks(textOf(rows.Fields(i).Value()));
        }
        read.push_back(row);
    }
    arcSpread->setRowCount(static_cast<int>(read.size()));
    for (int r = 0; r < static_cast<int>(read.size()); ++r) {
        for (int c = 0; c < 6; ++c) {
            arcSpread->setText(r + 1, c + 1, toQt(read[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
        }
    }
    // An empty table leaves no row to make active.
    if (!read.empty()) {
        arcSpread->setActiveCell(1, 1);
    }
}

// Covers the name, path, browse button and description, which sit in the frame. chkMakeActive
// belongs to the window itself and stays usable, so for a stored archive, shown with the frame
// disabled, the active mark is what the user can change. Only New enables the frame.
void ArcInfo::Enable_Screen(bool on)
{
    frameArchiveInfo->setEnabled(on);
}

// Does not touch selectedId_ or selectedTag_, so a caller that abandons the selection must reset
// the id itself.
void ArcInfo::Clear_Screen()
{
    txtArcDBName->clear();
    txtArcPath->clear();
    txtDescription->clear();
    chkMakeActive->setChecked(false);
}

// The active check box is not counted: a new entry with only that box ticked still has nothing to
// save.
bool ArcInfo::HasNothing() const
{
    return boxText(*txtArcDBName).empty() && boxText(*txtArcPath).empty() && boxText(*txtDescription).empty();
}

// Reads the row from the table and not from the grid, because save_check refills the grid only
// after an insert and the grid may show an older active mark. When there is no id or no row the
// boxes stay as they are, so callers clear them first.
void ArcInfo::Fill_Archive()
{
    if (selectedId_.empty()) {
        return;
    }
    dao::Recordset row = dataDb().OpenRecordset(
        "SELECT ArcName, arcpath, Description, isactive FROM ARCHIVES WHERE arc_id = ?", dao::dbOpenSnapshot,
        {dao::Variant(leadingNumber(selectedId_))});
    if (row.EOF_()) {
        return;
    }
    txtArcDBName->setText(toQt(shell::trimBlanks(textOf(row.Fields(0).Value()))));
    txtArcPath->setText(toQt(shell::trimBlanks(textOf(row.Fields(1).Value()))));
    txtDescription->setText(toQt(shell::trimBlanks(textOf(row.Fields(2).Value()))));
    chkMakeActive->setChecked(shell::trimBlanks(textOf(row.Fields(3).Value())) == "*");
}

void ArcInfo::arcSpread_Select()
{
    // The entry in the boxes is settled before another is loaded. If save_check refuses,
    // selectedId_ and the boxes stay with the old entry, so nothing typed is lost.
    if (save_check(selectedId_, false)) {
        const int row = arcSpread->activeRow();
        if (row > 0) {
            selectedId_ = toStd(arcSpread->text(row, IdColumn));
            selectedTag_ = toStd(arcSpread->text(row, TagColumn));
            // Clearing comes before filling so that no text of the previous archive remains if the
            // row is gone.
            Clear_Screen();
            Fill_Archive();
            Enable_Screen(false);
        }
    }
    shell::SpeakItem(gridSummary());
}

// Builds the spoken text from the selected rows; the grid allows a single selection, so at most
// one row adds to it. An active archive named ARC1 gives "Name ARC1, Active , Location ..." and so
// on. Without a selection the text says so.
std::string ArcInfo::gridSummary() const
{
    std::string text;
    for (int row = 1; row <= arcSpread->rowCount(); ++row) {
        if (!arcSpread->isRowSelected(row)) {
            continue;
        }
        const auto cell = [this, row](int column) { return toStd(arcSpread->text(row, column)); };
        text += "Name " + cell(NameColumn) + ", " + (cell(ActiveColumn) == "*" ? "Active , " : "Not Active , ") +
                "Location " + cell(LocationColumn) + ", " + "Description " + cell(DescriptionColumn) + ", ";
    }
    if (text.empty()) {
        return " Scroll up or down to select an archive database.  No archive database currently selected.";
    }
    return "selected archive database is: " + text + " Scroll up or down to select an archive database.";
}

// Checks in the order name, path, reserved name, and stops at the first failure, with a message
// and the focus on the box concerned. A new entry passes unchecked when it is empty or the window
// is closing, since save_check then drops it. It reads selectedId_ itself, which is also what the
// callers of save_check pass as id.
bool ArcInfo::ValidateArchiveInput(bool closing)
{
    if ((selectedId_.empty() || selectedId_ == NewDefinition) && (HasNothing() || closing)) {
        return true;
    }
    if (boxText(*txtArcDBName).empty()) {
        tell(stringText(158));
        txtArcDBName->setFocus();
        return false;
    }
    if (boxText(*txtArcPath).empty()) {
        tell(stringText(160));
        txtArcPath->setFocus();
        return false;
    }
    if (IsReservedDatabaseName(boxText(*txtArcDBName))) {
        tell(stringText(161));
        txtArcDBName->setFocus();
        return false;
    }
    return true;
}

// True means the caller may move on: there was nothing to save, nothing changed, the user declined
// to save, or the write succeeded. False means the entry needs attention and must stay on screen.
// Every caller in this class passes selectedId_, and id is a reference to it, so assigning
// selectedId_ in here changes id as well.
bool ArcInfo::save_check(const std::string& id, bool closing)
{
    if (id.empty()) {
        return true;
    }
    dao::Database& db = dataDb();
    bool decided = false;
    bool result = false;
    const bool ran = shell::RunWithLockRetry(shell::DataLockedPrompt, "Function", "ArcInfo.save_check", [&] {
        // Reset at the start so that a repeated run of this body does not begin with the outcome
        // of an earlier one.
        decided = false;
        const std::string name = boxText(*txtArcDBName);
        // Only a new entry is checked for a name already in use. This comes before the exemption
        // for closing, so Cancel with a taken name gets false and then asks whether to leave.
        if (id == NewDefinition && !name.empty()) {
            dao::Recordset same =
                db.OpenRecordset("SELECT arc_id FROM ARCHIVES WHERE ArcName = ?", dao::dbOpenSnapshot, {dao::Variant(name)});
            if (!same.EOF_()) {
                tell(stringText(163) + " (" + name + ")");
                decided = true;
                return;
            }
        }
        if (!ValidateArchiveInput(closing)) {
            decided = true;
            return;
        }
        // An empty new entry, or any new entry when closing, is dropped without a question.
        // Clearing selectedId_ empties id too, so the function has to end right after this block,
        // which decided ensures.
        if (id == NewDefinition && (HasNothing() || closing)) {
            selectedId_.clear();
            decided = true;
            result = true;
        }
    });
    if (!ran || decided) {
        return ran && result;
    }

    // Holds name, path, description and active mark, in the order of the query. It stays empty for
    // a new entry and also when the row no longer exists.
    std::optional<std::array<std::string, 4>> stored;
    if (id != NewDefinition) {
        dao::Recordset row = db.OpenRecordset("SELECT ArcName, arcpath, Description, isactive FROM ARCHIVES WHERE arc_id = ?",
                                              dao::dbOpenSnapshot, {dao::Variant(leadingNumber(id))});
        if (!row.EOF_()) {
            stored = std::array<std::string, 4>{};
            for (int i = 0; i < 4; ++i) {
                (*stored)[static_cast<std::size_t>(i)] = shell::trimBlanks(textOf(row.Fields(i).Value()));
            }
        }
    }
    // Without a stored row the entry always counts as changed and is inserted, even if id was a
    // number whose row is gone.
    bool changed = !stored;
    bool makeActive = !stored && chkMakeActive->isChecked();
    bool deactivate = false;
    if (stored) {
        changed = boxText(*txtArcDBName) != (*stored)[0] || boxText(*txtArcPath) != (*stored)[1] ||
                  boxText(*txtDescription) != (*stored)[2];
        // The active mark is compared separately because its direction matters: from "*" to
        // unticked ends the session's archive, and from empty to ticked starts a new one. An
        // unchanged mark sets neither flag.
        if ((*stored)[3] == "*" && !chkMakeActive->isChecked()) {
            changed = deactivate = true;
        }
        if ((*stored)[3].empty() && chkMakeActive->isChecked()) {
            changed = makeActive = true;
        }
    }
    if (!changed) {
        return true;
    }
    // Answering no returns true: the changes are not written, and the caller goes on and replaces
    // what the boxes hold.
    if (!askYesNo(stringText(stored ? 310 : 309))) {
        return true;
    }
    shell::clsSession& session = *shell::shellState().MySession;
    const std::string name = boxText(*txtArcDBName);
    const std::string folder = boxText(*txtArcPath);
    // The order matches the placeholders of both statements below. Empty texts and an unticked box
    // are stored as NULL, never as an empty text.
    const dao::Params values{nullIfEmpty(name), nullIfEmpty(folder), nullIfEmpty(boxText(*txtDescription)),
                             chkMakeActive->isChecked() ? dao::Variant("*") : dao::Variant(dao::null)};
    std::int64_t savedId = leadingNumber(id);
    const shell::WriteResult written = shell::WriteInTransaction(
        db,
        [&] {
            if (stored) {
                // The id is added to a copy, so values keeps the four entries the insert needs and
                // a repeated run would still bind exactly five here.
                dao::Params edit = values;
                edit.emplace_back(savedId);
                db.Execute("UPDATE ARCHIVES SET ArcName = ?, arcpath = ?, Description = ?, isactive = ? WHERE arc_id = ?",
                           edit, dao::dbFailOnError);
            } else {
                db.Execute("INSERT INTO ARCHIVES (ArcName, arcpath, Description, isactive) VALUES (?, ?, ?, ?)", values,
                           dao::dbFailOnError);
                // last_insert_rowid() refers to the latest insert on this connection, so no other
                // insert may come between. The arc_id is then looked up through the rowid instead
                // of being assumed equal to it.
                dao::Recordset added = db.OpenRecordset("SELECT last_insert_rowid()", dao::dbOpenSnapshot);
                dao::Recordset key = db.OpenRecordset("SELECT arc_id FROM ARCHIVES WHERE rowid = ?", dao::dbOpenSnapshot,
                                                      {added.Fields(0).Value()});
                savedId = key.Fields(0).Value().toInteger();
            }
            // Needs savedId, so it follows the insert. Being in the same transaction, the new mark
            // and the removal of the old one take effect together.
            if (makeActive) {
                // Exactly one archive is active.
                db.Execute("UPDATE ARCHIVES SET isactive = NULL WHERE isactive = '*' AND arc_id <> ?",
                           {dao::Variant(savedId)}, dao::dbFailOnError);
            }
            return true;
        },
        lockRule(shell::DataLockedPrompt));
    // After an unsuccessful write selectedId_, the session and the boxes are as before, so the
    // user can try again. Only the Failed outcome is reported here.
    if (written.outcome != shell::WriteOutcome::Written) {
        if (written.outcome == shell::WriteOutcome::Failed) {
            shell::report_error("Function", "ArcInfo.save_check", written.number, written.text);
        }
        return false;
    }
    // From here on id no longer holds its old value, because it refers to selectedId_. The code
    // below therefore tests stored, not id, to tell a new entry from an existing one.
    selectedId_ = std::to_string(savedId);
    // The session follows only after the write has succeeded, so it never names an archive that
    // was not recorded.
    if (makeActive) {
        session.ArchivePath = shell::QualifyPath(folder);
        session.ArchiveDB = name;
        archiveActive_ = true;
        const std::string file = ActiveArchiveFile();
        // An existing file is left as it is. If the copy cannot be made, the user gets a different
        // message, but the archive stays recorded and active.
        if (!shell::fileexists(file)) {
            tell(make_db_copy(db, file) ? stringText(145) : stringText(146));
        }
    } else if (deactivate) {
        session.ArchivePath.clear();
        session.ArchiveDB.clear();
        // From now on Cancel refuses to close until another archive is made active.
        archiveActive_ = false;
    }
    // Only an insert adds a row to the grid, and refilling moves the active cell back to the first
    // row.
    if (!stored) {
        FillArchiveGrid();
    }
    return true;
}

// Returns true only when the delete statement has run. The refusals come first and the question
// last, so the user is not asked about an archive that cannot be deleted.
bool ArcInfo::deleteArchive()
{
    if (selectedId_.empty() || selectedId_ == NewDefinition) {
        tell(stringText(168));
        return false;
    }
    // The tag was taken from the grid when the row was chosen. The mark is found anywhere in it,
    // but only in capitals and with its semicolon.
    if (selectedTag_.find("READONLY;") != std::string::npos) {
        tell(stringText(169));
        return false;
    }
    dao::Database& db = dataDb();
    const dao::Variant id(leadingNumber(selectedId_));
    // Reads the stored mark, since the check box may hold a change that has not been saved.
    dao::Recordset row = db.OpenRecordset("SELECT isactive FROM ARCHIVES WHERE arc_id = ?", dao::dbOpenSnapshot, {id});
    if (!row.EOF_() && shell::trimBlanks(textOf(row.Fields(0).Value())) == "*") {
        tell(stringText(170));
        return false;
    }
    row.Close();
    // An archive that patients still refer to is kept, as deleting it would leave their arc_id
    // pointing at no row.
    dao::Recordset patients = db.OpenRecordset("SELECT COUNT(*) FROM PATIENTS WHERE arc_id = ?", dao::dbOpenSnapshot, {id});
    if (patients.Fields(0).Value().toInteger() > 0) {
        tell(stringText(171));
        return false;
    }
    // Both recordsets are closed before the question, so neither stays open while the dialog waits
    // for an answer.
    patients.Close();
    if (!askYesNo(stringText(312) + "( " + selectedId_ + ")?")) {
        return false;
    }
    return shell::RunWithLockRetry(shell::DataLockedPrompt, "Function", "ArcInfo.cmdArcInfo_Click", [&] {
        // The condition repeats the active test, so an archive made active since the check above
        // is not removed.
        db.Execute("DELETE FROM ARCHIVES WHERE arc_id = ? AND (isactive IS NULL OR isactive <> '*')", {id},
                   dao::dbFailOnError);
    });
}

void ArcInfo::cmdArcInfo_Click(int index)
{
    // Exceptions must not leave a handler called by Qt, so database errors end here with a report
    // and a message, and the window stays open.
    try {
        switch (index) {
        case 0:
            if (deleteArchive()) {
                selectedId_.clear();
                FillArchiveGrid();
                Clear_Screen();
                Enable_Screen(false);
            }
            break;
        case 1:
            // Pending changes are settled before the boxes are cleared. The frame has to be
            // enabled before the focus is set, because a disabled control cannot take it.
            if (save_check(selectedId_, false)) {
                Clear_Screen();
                Enable_Screen(true);
                selectedId_ = NewDefinition;
                txtArcDBName->setFocus();
            }
            break;
        case 2:
            // A true result also covers an unchanged or declined entry, so the screen is reset in
            // those cases too. With nothing selected this just reloads the grid.
            if (save_check(selectedId_, false)) {
                FillArchiveGrid();
                Clear_Screen();
                Enable_Screen(false);
                selectedId_.clear();
            }
            break;
        default:
            // The window cannot be left without an active archive. Otherwise the question is asked
            // only when save_check returns false, and yes closes without saving. It must call
            // accept() and not reject(), because reject() leads back to this case and would never
            // end.
            if (!archiveActive_) {
                tell(stringText(167));
            } else if (save_check(selectedId_, true) || askYesNo(stringText(311))) {
                accept();
            }
            break;
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "ArcInfo.cmdArcInfo_Click", shell::errorNumberOf(failure), failure.what());
        tell(failure.what());
    }
}

void ArcInfo::cmdSelectArchiveDir_Click()
{
    // The chosen folder only fills the box; it is checked and stored by save_check later.
    txtArcPath->setText(toQt(shell::SelectPath(toStd(txtArcPath->text()), shell::shellState().AppPath)));
}

// QDialog calls this when Escape is pressed; without the override the dialog would close past the
// checks for unsaved changes and for an active archive.
void ArcInfo::reject()
{
    // Escape acts as Cancel.
    cmdArcInfo_Click(3);
}

// Speaks the control that receives the focus and lets the event go on, so focus handling itself is
// unchanged. Only a key taken by speechHelpKey is swallowed.
bool ArcInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == arcSpread) {
            shell::SpeakItem(gridSummary());
        } else if (watched == txtArcDBName) {
            // The word "Enter" is removed from the frame's title to leave its subject: with the
            // default captions the label spoken is " Archive Information, Database Name:".
            shell::Speak_Entry_Item(18, shell::SpeakSpaced(toStd(txtArcDBName->text())) + ".mdb",
                                    shell::replaceAll(toStd(frameArchiveInfo->title()), "Enter", "") + ", " +
                                        toStd(lblDBName->text()));
        } else if (watched == txtArcPath || watched == txtDescription) {
            const QLabel* label = watched == txtArcPath ? lblLocPath : lblDescription;
            // The cast is valid because this branch is reached only for the two line edits tested
            // above.
            shell::Speak_Entry_Item(18, shell::SpeakSpaced(toStd(static_cast<QLineEdit*>(watched)->text())),
                                    toStd(label->text()));
        } else if (watched == chkMakeActive) {
            shell::Speak_Entry_Item(2, chkMakeActive->isChecked() ? "1" : "0", toStd(chkMakeActive->text()));
        } else {
            for (std::size_t i = 0; i < cmdArcInfo.size(); ++i) {
                if (watched == cmdArcInfo[i]) {
                    // The second button, New, is announced with "add " in front; the others are
                    // spoken by caption alone.
                    shell::SpeakItem((i == 1 ? "add " : "") + shell::withoutAmpersands(cmdArcInfo[i]->text()));
                }
            }
        }
    } else if (shell::speechHelpKey(*event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes. Nothing is returned: the results are in the ARCHIVES table and
// the session, where callers have to look for them.
void ShowArchiveSetup(QWidget* parent)
{
    ArcInfo window(parent);
    window.exec();
}

} // namespace management
