/*
 * Forwards the public recordset calls to one heap-allocated RecordsetImpl, which does the work.
 * Most members reach it through impl(), which raises first when the recordset or its database is
 * not open. isOpen and Close test the pointer themselves, and a Field talks to the implementation
 * directly, without that check.
 */
#include "Recordset.h"

#include "DaoError.h"
#include "detail/RecordsetImpl.h"

namespace platform::dao {

// A Field keeps the implementation's address, not the Recordset's: it stays usable after the
// Recordset is moved, but must not be used after Close, which frees the implementation.
std::string Field::Name() const { return owner_->fieldName(index_); }
FieldType Field::Type() const { return owner_->fieldType(index_); }
int Field::Size() const { return owner_->fieldSize(index_); }
Variant Field::Value() const { return owner_->value(index_); }
void Field::setValue(const Variant& value) { owner_->setValue(index_, value); }

Recordset::Recordset() = default;
// Defaulted here, where RecordsetImpl is a complete type, because unique_ptr needs that to delete
// it. An open recordset that is moved from is left without implementation and with closed_ false,
// so its calls raise errors::objectNotSet.
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<detail::RecordsetImpl> impl) : impl_(std::move(impl)) {}

detail::RecordsetImpl& Recordset::impl() const {
    if (!impl_) {
        // closed_ tells a recordset that was closed from one that was never opened.
        if (closed_)
            throw DaoError(errors::objectInvalid, "Object invalid or no longer set.");
        throw DaoError(errors::objectNotSet, "Object variable not set: the recordset is not open.");
    }
    impl_->connection().db(); // raises once the database is closed
    return *impl_;
}

bool Recordset::isOpen() const { return impl_ && impl_->connection().isOpen(); }
RecordsetType Recordset::Type() const { return impl().type(); }
bool Recordset::Updatable() const { return impl().updatable(); }

// Tests the pointer instead of always calling impl(), so that a database closed earlier does not
// keep the recordset from being closed.
void Recordset::Close() {
    if (!impl_)
        impl(); // raises: never opened, or closed already
    impl_.reset();
    closed_ = true;
}

int Recordset::FieldCount() const { return impl().fieldCount(); }
Field Recordset::Fields(int index) {
    impl().fieldType(index); // raises for an index out of range
    return Field(*impl_, index);
}
Field Recordset::Fields(std::string_view name) { return Field(impl(), impl().fieldIndex(name)); }
std::shared_ptr<const void> Recordset::FieldsIdentity() const { return impl().columnsIdentity(); }

bool Recordset::BOF() const { return impl().bof(); }
bool Recordset::EOF_() const { return impl().eof(); }
void Recordset::MoveFirst() { impl().moveFirst(); }
void Recordset::MoveLast() { impl().moveLast(); }
void Recordset::MoveNext() { impl().moveNext(); }
void Recordset::MovePrevious() { impl().movePrevious(); }
long Recordset::RecordCount() const { return impl().recordCount(); }

void Recordset::AddNew() { impl().addNew(); }
void Recordset::Edit() { impl().edit(); }
void Recordset::Update() { impl().update(); }
void Recordset::CancelUpdate() { impl().cancelUpdate(); }
void Recordset::Delete() { impl().remove(); }
EditMode Recordset::editMode() const { return impl().editMode(); }
dao::Bookmark Recordset::LastModified() const { return impl().lastModified(); }

void Recordset::Requery() { impl().requery(); }
dao::Bookmark Recordset::Bookmark() const { return impl().bookmark(); }
// dao:: is needed in the parameter: within Recordset's scope the plain name Bookmark finds the
// member function.
void Recordset::setBookmark(const dao::Bookmark& bookmark) { impl().setBookmark(bookmark); }

std::string Recordset::Index() const { return impl().index(); }
void Recordset::setIndex(std::string_view name) { impl().setIndex(name); }
void Recordset::Seek(std::string_view comparison, const Params& key) { impl().seek(comparison, key); }
bool Recordset::NoMatch() const { return impl().noMatch(); }

void Recordset::FindFirst(std::string_view condition, const Params& params) { impl().find(condition, params, true); }
void Recordset::FindNext(std::string_view condition, const Params& params) { impl().find(condition, params, false); }

} // namespace platform::dao
