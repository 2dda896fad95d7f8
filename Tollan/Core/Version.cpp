// The framework library; its parts live in the folders beside this one.
namespace Tollan {
const char* FrameworkName() { return "Tollan"; }
}
