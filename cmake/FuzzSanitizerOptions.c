/* Linked into every fuzz program (cmake/ZoliFuzz.cmake). The sanitizers read
   these defaults before UBSAN_OPTIONS: the first report of undefined
   behaviour ends the run, as a crash does, and libFuzzer keeps the input
   that caused it. */
__attribute__((used, visibility ("default")))
const char* __ubsan_default_options (void)
{
    return "halt_on_error=1:print_stacktrace=1";
}
