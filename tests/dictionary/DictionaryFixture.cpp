/*
 * Writes the small dictionary files that tests load modules from, and the storage tables of their
 * data files. The constructor of DictionaryFixture creates the file with its tables and one system
 * row, then opens a transaction; the other methods add rows inside it, and the destructor commits
 * and closes. A test must therefore let the fixture end before anything else reads the file.
 * Fields are recorded in MASTER the first time a view or grid column mentions them, so a test
 * describes a field where it is shown.
 */
#include "DictionaryFixture.h"

#include "TestDatabases.h"

#include <algorithm>

namespace dictionarytest {

namespace dao = platform::dao;
using dao::FieldType;

namespace {

// Just the name and type of a column are passed on; everything else keeps the defaults of
// FieldDef.
dao::TableDef tableOf(const std::string& name, const std::vector<Column>& columns,
                      const std::vector<dao::IndexDef>& indexes = {})
{
    dao::TableDef def;
    def.name = name;
    for (const Column& column : columns) {
        dao::FieldDef field;
        field.name = column.name;
        field.type = column.type;
        def.fields.push_back(field);
    }
    def.indexes = indexes;
    return def;
}

// The index is left as it comes, not marked unique; createStorageTable sets that afterwards for
// the case key.
dao::IndexDef index(const std::string& name, std::vector<std::string> fields)
{
    dao::IndexDef def;
    def.name = name;
    for (auto& field : fields) {
        def.fields.push_back({field, false});
    }
    return def;
}

} // namespace

DictionaryFixture::DictionaryFixture(const std::string& path, const std::string& tag)
    : db_(createDatabase(path))
{
    db_.CreateTable(tableOf("system", {{"modulename"}, {"CASESTATUS", FieldType::Boolean}, {"UTDCHARACTER"},
                                       {"TAG", FieldType::Memo}}));
    // The module is named KESH whatever the file is called. The tag is stored as given, for
    // example "MAXFIELDS:50;", the table size that SplitCase relies on.
    insertRow(db_, "system", {{"modulename", "KESH"}, {"CASESTATUS", true}, {"UTDCHARACTER", "X"}, {"TAG", tag}});
    db_.CreateTable(tableOf("MASTER",
                            {{"fieldname"}, {"edittype", FieldType::Integer}, {"fieldlen", FieldType::Integer},
                             {"Title"}, {"FieldTitle"}, {"DefaultValue"}, {"id", FieldType::Long}, {"pcfile"},
                             {"mreadonly", FieldType::Boolean}, {"hasequation", FieldType::Boolean},
                             {"hasenabledisableaction", FieldType::Boolean}, {"hotkey", FieldType::Boolean},
                             {"skiprules", FieldType::Memo}, {"multchild", FieldType::Boolean},
                             {"hasmandatoryorule", FieldType::Boolean}, {"rederive", FieldType::Memo}},
                            {index("fieldname", {"fieldname"})}));
    db_.CreateTable(tableOf("SCREENSETS", {{"screensetname"}, {"modulename"}, {"order", FieldType::Integer},
                                           {"header", FieldType::Boolean}, {"Title"}}));
    db_.CreateTable(tableOf("SCREENS", {{"screensetname"}, {"order", FieldType::Integer}, {"screenname"}, {"title"},
                                        {"tag"}, {"parentscreen"}, {"subtab", FieldType::Boolean}}));
    db_.CreateTable(tableOf("VIEWS", {{"screenname"}, {"order", FieldType::Integer}, {"fieldname"},
                                      {"readonly", FieldType::Boolean}, {"indent", FieldType::Integer}, {"tag"}}));
    db_.CreateTable(tableOf("MULTVIEWS", {{"parentfield"}, {"order", FieldType::Integer}, {"fieldname"},
                                          {"indent", FieldType::Integer}, {"readonly", FieldType::Boolean}}));
    db_.CreateTable(tableOf("EQUATIONS",
                            {{"EquationId"}, {"fieldname"}, {"eventtype"}, {"order", FieldType::Integer},
                             {"screenname"}, {"equation", FieldType::Memo}, {"actionfieldname"}},
                            {index("FIELDNAMEEVENTTYPEORDER", {"fieldname", "eventtype", "order"}),
                             index("ACTIONFIELDNAME", {"actionfieldname"}), index("EVENTTYPE", {"eventtype"})}));
    // Begun after the tables exist, so the many single inserts that follow are written together by
    // one commit.
    db_.BeginTrans();
}

// The rows added since the constructor reach other connections with this commit, which is why
// SplitCase keeps its fixture in a block of its own.
DictionaryFixture::~DictionaryFixture()
{
    db_.CommitTrans();
    db_.Close();
}

void DictionaryFixture::screenSet(const std::string& name, int order, bool header, const std::string& module)
{
    insertRow(db_, "SCREENSETS",
              {{"screensetname", name}, {"modulename", module}, {"order", order}, {"header", header}, {"Title", name}});
}

// A parent name makes the screen a subtab; with an empty parent the flag is false. The tag is the
// name with a semicolon, as "s1;" for s1.
void DictionaryFixture::screen(const std::string& set, const std::string& name, int order, const std::string& parent)
{
    insertRow(db_, "SCREENS",
              {{"screensetname", set}, {"order", order}, {"screenname", name}, {"title", "Title of " + name},
               {"tag", name + ";"}, {"parentscreen", parent}, {"subtab", !parent.empty()}});
}

// One MASTER row per name, the first description winning: a field shown again with another type,
// length or default keeps the first. Names are compared exactly, so another spelling in capitals
// would add a second row.
void DictionaryFixture::field(const TestField& described)
{
    if (std::find(fields_.begin(), fields_.end(), described.name) != fields_.end()) {
        return;
    }
    fields_.push_back(described.name);
    // A length of 0 means that none was given and is stored as Null.
    insertRow(db_, "MASTER",
              {{"fieldname", described.name}, {"edittype", described.edittype},
               {"fieldlen", described.fieldlen == 0 ? dao::Variant(dao::null) : dao::Variant(described.fieldlen)},
               {"Title", "Title of " + described.name}, {"DefaultValue", described.defaultValue}});
}

// Records the field, then places it on the screen. The order counter runs on across screens, so
// numbers rise in the order of the calls but need not start at 1 on each screen. The read-only
// flag goes to the view, not to MASTER.
void DictionaryFixture::view(const std::string& screen, const TestField& described)
{
    field(described);
    insertRow(db_, "VIEWS",
              {{"screenname", screen}, {"order", ++viewOrder_}, {"fieldname", described.name}, {"readonly", described.readonly},
               {"indent", 0}});
}

// Works like view() but with a counter of its own, and the column is written as not read-only
// whatever the description says. The grid field itself is not added here; SplitCase places G on a
// screen with view() first.
void DictionaryFixture::gridColumn(const std::string& grid, const TestField& described, int indent)
{
    field(described);
    insertRow(db_, "MULTVIEWS",
              {{"parentfield", grid}, {"order", ++multOrder_}, {"fieldname", described.name}, {"indent", indent},
               {"readonly", false}});
}

// An empty action becomes Null, while an empty screen name is stored as it is. The field is not
// recorded in MASTER, so a test that needs it there has to add it by another call.
void DictionaryFixture::equation(const std::string& id, const std::string& fieldName, const std::string& eventtype,
                                 const std::string& action, const std::string& equationText,
                                 const std::string& screenName, int order)
{
    insertRow(db_, "EQUATIONS",
              {{"EquationId", id}, {"fieldname", fieldName}, {"eventtype", eventtype}, {"order", order},
               {"screenname", screenName}, {"equation", equationText},
               {"actionfieldname", action.empty() ? dao::Variant(dao::null) : dao::Variant(action)}});
}

// Makes a table with columns of the default type. With uniqueCaseKey the database itself refuses a
// second row for the same QID and REABSTRA, which suits main and split tables but not a grid table
// with several rows per case.
void createStorageTable(dao::Database& db, const std::string& name, const std::vector<std::string>& columns,
                        bool uniqueCaseKey)
{
    std::vector<Column> described;
    for (const std::string& column : columns) {
        described.push_back({column});
    }
    dao::TableDef def = tableOf(name, described);
    if (uniqueCaseKey) {
        dao::IndexDef key = index("QID", {"QID", "REABSTRA"});
        key.unique = true;
        def.indexes.push_back(key);
    }
    // A table of that name left from before is dropped with its rows, so the caller starts empty
    // and CreateTable does not meet an existing one.
    db.Execute("DROP TABLE IF EXISTS " + dao::quoteName(name));
    db.CreateTable(def);
}

} // namespace dictionarytest
