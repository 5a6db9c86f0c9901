#pragma once

// A recordset: a table (whole table, index order, Seek), a dynaset (updatable rows of one table or
// of a SELECT over one table) or a snapshot (a read-only copy of any SELECT).
//
// Membership is fixed when the recordset opens, at Requery and (tables) at setIndex: rows other
// users add later are not seen until then. Tables and dynasets read a record's values when it is
// reached, so they show other users' changes, and a row deleted meanwhile raises
// errors::recordDeleted; a snapshot keeps the values it read. Rows added here join the recordset (in
// index order for a table, at the end of a dynaset). Locking is optimistic: Edit reads the row
// afresh, and Update writes it only if it still holds exactly what Edit read, else
// errors::recordChanged (3197) and nothing is written; the edit then stands on the row as it is
// now, so repeating Update (the callers' rule for 3197) writes the changed fields over it.
//
// A dynaset is updatable when its SELECT reads the columns of one table, row for row (no join,
// grouping, DISTINCT or compound); otherwise it is a read-only copy like a snapshot. Fields of a
// join that share a name are named "table.field".

#include "Definitions.h"
#include "Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::dao {

namespace detail {
class Connection;
class RecordsetImpl;
} // namespace detail

enum RecordsetType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
// Options of OpenRecordset.
enum RecordsetOption { dbReadOnly = 4 };

enum class EditMode { None, Edit, Add };

// A position in one recordset, valid for that recordset until it is closed or requeried.
class Bookmark {
public:
    Bookmark() = default;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;

private:
    friend class detail::RecordsetImpl;
    Bookmark(std::int64_t key, std::int64_t position) : key_(key), position_(position) {}
    std::int64_t key_ = 0;       // row id, or the row's number in a snapshot of a join
    std::int64_t position_ = -1; // where the row was; a hint, checked before use
};

class Recordset;

// One field of the current record. Cheap; refers to its recordset, which must outlive it.
class Field {
public:
    std::string Name() const;
    FieldType Type() const;
    int Size() const;
    // Its place among the recordset's fields (Fields(index) gives it again).
    int Index() const { return index_; }
    // The current record's value (the edited value between Edit/AddNew and Update).
    Variant Value() const;
    // Only between Edit or AddNew and Update.
    void setValue(const Variant& value);
    Field& operator=(const Variant& value) {
        setValue(value);
        return *this;
    }

private:
    friend class Recordset;
    Field(detail::RecordsetImpl& owner, int index) : owner_(&owner), index_(index) {}
    detail::RecordsetImpl* owner_;
    int index_;
};

class Recordset {
public:
    Recordset(); // not open: every call raises errors::objectNotSet
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    RecordsetType Type() const;
    bool Updatable() const;
    void Close();

    // Fields in the order of the table or of the SELECT list; names compare without regard to case.
    int FieldCount() const;
    Field Fields(int index);
    Field Fields(std::string_view name);
    // Equal for recordsets whose fields are the same, in the same order (recordsets over one text
    // while the schema stays as it is); while it is held, no other recordset's fields compare equal
    // to it. Lets a caller find its columns by name once for many recordsets.
    std::shared_ptr<const void> FieldsIdentity() const;

    // Position. After opening: the first record, or BOF and EOF both when there are none.
    bool BOF() const;
    bool EOF_() const; // the engine's EOF (EOF itself is a C macro)
    void MoveFirst();
    void MoveLast();
    void MoveNext();     // past the last record: EOF; at EOF: errors::noCurrentRecord
    void MovePrevious(); // before the first record: BOF; at BOF: errors::noCurrentRecord
    // All records of the recordset (no MoveLast needed).
    long RecordCount() const;

    // Changes. Update of an AddNew keeps the record that was current before AddNew;
    // LastModified gives the added or changed one.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete(); // the current record; it stays current (and invalid) until the next move
    EditMode editMode() const;
    dao::Bookmark LastModified() const;

    // Runs the source again (with its parameters) and goes to the first record.
    void Requery();

    dao::Bookmark Bookmark() const;
    void setBookmark(const dao::Bookmark& bookmark);

    // Table recordsets only. Index names compare without regard to case; "PrimaryKey" is the
    // table's primary key; an empty name is the table's own order.
    std::string Index() const;
    void setIndex(std::string_view name);
    // comparison is "=", ">=", ">", "<=" or "<"; fewer key values than index parts compare the
    // leading parts. "=", ">=", ">" find the first such record in index order, "<=", "<" the last.
    // Text compares without regard to case. Then MoveNext / MovePrevious walk in index order.
    void Seek(std::string_view comparison, const Params& key);
    template <typename... Keys>
    void Seek(std::string_view comparison, const Variant& first, const Keys&... rest) {
        Seek(comparison, Params{first, Variant(rest)...});
    }
    // True when the last Seek or Find found nothing; there is no current record then.
    bool NoMatch() const;

    // The first / next record (from the current one on) meeting an SQL condition on this
    // recordset's table, values as "?" parameters. Recordsets over one table only.
    void FindFirst(std::string_view condition, const Params& params = {});
    void FindNext(std::string_view condition, const Params& params = {});

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> impl);
    detail::RecordsetImpl& impl() const;
    std::unique_ptr<detail::RecordsetImpl> impl_;
    bool closed_ = false;
};

} // namespace platform::dao
