# Sourced by the sanitizer and fuzz scripts: every sanitizer report ends the
# process with a failing status and a stack, leaks included. Only the system
# libraries named in tests/lsan.supp are excused from the leak check.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The runtime's record of the main thread's dynamic TLS blocks (kept by
# intercepting __tls_get_addr) now and then holds a block at a bogus address
# in a game test ("DTLS 12 at 0x1d63-0x1800002e65" in the leak check's thread
# log); the leak check at exit reads it and dies ("Tracer caught signal 11")
# after the tests passed. Without that record the check still reaches what
# those blocks point to: the loader allocates them, and the check counts
# everything the loader allocated as reachable.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:print_stacktrace=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
