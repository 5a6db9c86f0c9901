// The tarvovalidation component: its public classes are registered with the class registry
// when the program or a host loads the library.
extern "C" __attribute__((visibility("default"))) const char* quillet_component_name()
{
    return "tarvovalidation";
}
