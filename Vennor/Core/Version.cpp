// The chase game library; its parts live in the folders beside this one.
namespace Vennor {
const char* GameName() {
    return "Vennor";
}
} // namespace Vennor
