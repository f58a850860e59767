// Keeps the library defined while it has no other source of its own.
namespace pbb {
}
