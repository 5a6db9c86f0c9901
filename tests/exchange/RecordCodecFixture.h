#pragma once

// A data store and application folder made by the data build, the module's record layout loaded
// from its dictionary, and assessment rows written into the store's KESH table.

#include "shell/KeshFixture.h"

#include "exchange/TARVOimportexport.h"
#include "validation/LayoutView.h"
#include "validation/RecordLayout.h"
#include "validation/clsTARVOVar.h"
#include "tests/support/CompleteAssessment.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace exchangetest {

namespace dao = platform::dao;
using platform::automation::Collection;
using validation::clsTARVOVar;

class RecordCodecStore : public shell::test::KeshFixture {
public:
    RecordCodecStore()
    {
        store = openStore();
        layout = loadLayout();
    }
    ~RecordCodecStore() override
    {
        if (store.isOpen()) {
            store.Close();
        }
    }

    std::shared_ptr<Collection> loadLayout()
    {
        auto loaded = std::make_shared<Collection>();
        validation::LoadRecordLayout(*loaded, appFolder() + "KESHDICT.MDB", "");
        return loaded;
    }

    clsTARVOVar& item(const std::string& location) { return *layout->Item(location).objectAs<clsTARVOVar>(); }

    // Changes one item of the layout and keeps the record 1260 wide: the end filler takes up the
    // difference and every column after the item moves.
    void respecify(const std::string& location, const std::function<void(clsTARVOVar&)>& change)
    {
        change(item(location));
        std::int32_t total = 0;
        for (std::int32_t position = 1; position <= layout->Count(); ++position) {
            total += layout->Item(position).objectAs<clsTARVOVar>()->length;
        }
        item("FILLER_END").length += 1260 - total;
        std::int32_t column = 1;
        for (std::int32_t position = 1; position <= layout->Count(); ++position) {
            auto each = layout->Item(position).objectAs<clsTARVOVar>();
            each->StartPos = column;
            each->EndPos = column + each->length - 1;
            column += each->length;
        }
    }

    // A complete assessment as data entry stores it; every one-character code the layout requires
    // holds the first value it allows.
    std::map<std::string, std::string> completeAssessment()
    {
        std::map<std::string, std::string> values = testsupport::completeAssessmentColumns();
        values["KESH52BA"] = "1";
        for (std::int32_t position = 1; position <= layout->Count(); ++position) {
            const auto each = layout->Item(position).objectAs<clsTARVOVar>();
            const bool required = each->range.find("SP") == std::string::npos;
            if (required && each->length == 1 && each->fld_type == "CODE" && !values.contains(each->fieldname)) {
                values[each->fieldname] = each->range.substr(0, each->range.find(','));
            }
        }
        return values;
    }

    // A new assessment row with the values given ("<null>" for Null).
    void addAssessment(const std::string& qid, const std::map<std::string, std::string>& values)
    {
        store.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES (?, '0')", {qid});
        for (const auto& [column, value] : values) {
            store.Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = ?",
                          {value == "<null>" ? dao::Variant(dao::null) : dao::Variant(value), qid});
        }
    }

    dao::Recordset rowOf(const std::string& qid)
    {
        return store.OpenRecordset("SELECT * FROM KESH WHERE QID = ?", dao::dbOpenDynaset, {qid});
    }

    // The record of the stored row; empty when the builder refused it.
    std::string build(const std::string& qid)
    {
        dao::Recordset row = rowOf(qid);
        std::string record;
        if (!exchange::build_TARVO_export_string(row, layout, record)) {
            return {};
        }
        return record;
    }

    // The record (1258 characters, or 1260 with its line end) split into the layout and written
    // into a new row under the key; what the writer answered.
    bool import(const std::string& record, const std::string& qid, bool hasErrors = false, bool exported = false,
                bool inactivationOnly = false)
    {
        addRow(qid);
        return importInto(record, qid, hasErrors, exported, inactivationOnly);
    }

    void addRow(const std::string& qid) { store.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES (?, '0')", {qid}); }

    // The same into the row of that key, which exists already.
    bool importInto(const std::string& record, const std::string& qid, bool hasErrors = false, bool exported = false,
                    bool inactivationOnly = false)
    {
        const std::string line = record.substr(0, 1258);
        validation::LayoutView view(layout);
        validation::splitRecord(line, view, false);
        dao::Recordset row = rowOf(qid);
        return exchange::build_TARVO_import_data_from_rset(line, row, layout, hasErrors, exported, inactivationOnly);
    }

    // One column of a row, "<null>" for Null.
    std::string column(const std::string& qid, const std::string& name)
    {
        dao::Recordset row = rowOf(qid);
        if (row.EOF_()) {
            return "<no row>";
        }
        const dao::Variant value = row.Fields(name).Value();
        return value.isNull() ? "<null>" : value.toString();
    }

    // The record's text over the columns of the items from first to last, both included.
    std::string span(const std::string& record, const std::string& first, const std::string& last)
    {
        const auto from = static_cast<std::size_t>(item(first).StartPos - 1);
        const auto to = static_cast<std::size_t>(item(last).EndPos);
        return record.substr(from, to - from);
    }

    dao::Database store;
    std::shared_ptr<Collection> layout;
};

} // namespace exchangetest
