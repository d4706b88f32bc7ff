// Keeps the tools library non-empty before any writer is added.
namespace kvtools {
int formatVersion() { return 1; }
} // namespace kvtools
