#include "validation/LayoutView.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"

namespace validation {

namespace pa = platform::automation;

LayoutView::LayoutView(std::shared_ptr<pa::Collection> layout)
    : layout_(std::move(layout))
{
    if (!layout_) {
        throw pa::AutomationError(pa::errors::ObjectNotSet);
    }
    byPosition_.resize(static_cast<std::size_t>(layout_->Count()));
}

const FieldTraits& LayoutView::workOutTraits(std::int32_t position)
{
    auto& cached = byPosition_[static_cast<std::size_t>(position - 1)].traits;
    cached = traitsOf(at(position));
    return *cached;
}

clsTARVOVar& LayoutView::fetch(std::int32_t position)
{
    if (position < 1 || position > count()) {
        throw pa::AutomationError(pa::errors::SubscriptOutOfRange);
    }
    auto& cached = byPosition_[static_cast<std::size_t>(position - 1)].item;
    if (!cached) {
        cached = layout_->Item(position).objectAs<clsTARVOVar>();
        if (!cached) {
            throw pa::AutomationError(pa::errors::ObjectNotSet);
        }
    }
    return *cached;
}

clsTARVOVar* LayoutView::find(std::string_view location)
{
    std::string key = pa::foldCase(location);
    if (const auto found = byKey_.find(key); found != byKey_.end()) {
        return found->second.get();
    }
    if (!layout_->Exists(key)) {
        return nullptr;
    }
    auto item = layout_->Item(key).objectAs<clsTARVOVar>();
    if (!item) {
        throw pa::AutomationError(pa::errors::ObjectNotSet);
    }
    return byKey_.emplace(std::move(key), std::move(item)).first->second.get();
}

clsTARVOVar& LayoutView::item(std::string_view location)
{
    clsTARVOVar* found = find(location);
    if (found == nullptr) {
        // The collection's own answer for a missing key.
        layout_->Item(std::string(location));
        throw pa::AutomationError(pa::errors::InvalidProcedureCall);
    }
    return *found;
}

} // namespace validation
