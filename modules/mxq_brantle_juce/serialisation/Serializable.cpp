/*
 * Builds the description from the object's dynamic type name, demangled through the C++ ABI
 * demangler.
 */
#include <cxxabi.h>

namespace mxq
{

juce::String Serializable::getDescription()
{
    const char* rawName = typeid (*this).name();
    int status = -1;
    std::unique_ptr<char, decltype (&std::free)> demangled (abi::__cxa_demangle (rawName, nullptr, nullptr, &status),
                                                            &std::free);

    // Falls back to the raw mangled name when demangling fails.
    const juce::String className (status == 0 && demangled != nullptr ? demangled.get() : rawName);
    return "{" + className + "}";
}

} // namespace mxq
