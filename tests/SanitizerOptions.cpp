// Options the sanitizer runtimes read at start, so that a plain `ctest` in a sanitizer build behaves
// as CI does. Tests that ask for absurd amounts of memory expect a failed allocation, not an abort.

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1:allocator_may_return_null=1";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
