// A loadable library of classes, as the deliverables are: the registry loads it by name and
// its entry point registers what it provides.
#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassRegistry.h"

namespace pa = platform::automation;

namespace {

int instances = 0;

class Counter : public pa::AutomationObject {
public:
    Counter() { ++instances; }

    const pa::MemberTable& members() const override
    {
        static const pa::MemberTable table =
            pa::MemberTable::of<Counter>()
                .method("Increment", {0, 1},
                        [](Counter& c, pa::Arguments args) { c.count += args.empty() ? 1 : args[0].toInt32(); })
                .get("Count", [](Counter& c) { return c.count; })
                .get("Instances", [](Counter&) { return instances; })
                .method("Fail", 0,
                        [](Counter&, pa::Arguments) { throw pa::AutomationError(1001, "counter refused"); });
        return table;
    }

private:
    std::int32_t count = 0;
};

} // namespace

extern "C" void automation_register_classes(pa::ClassRegistry* registry)
{
    registry->registerClass<Counter>({"TestComponent.Counter", "{0B9C1C3E-5D7A-4E2B-9F10-3A4B5C6D7E8F}"});
}
