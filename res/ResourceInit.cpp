// Anchors the embedded resources in the program: linking this library pulls in
// the resource objects that qt_add_resources attaches to it.
namespace PostcardResources {
int Anchor() { return 0; }
} // namespace PostcardResources
