// A library that registers nothing: it lacks the registration entry point.
extern "C" __attribute__((visibility("default"))) int automation_test_no_entry_point()
{
    return 0;
}
