#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/Symbol.h"

namespace BriskoScript {

/// The flat symbol table of the module or of one function (no lookup into enclosing scopes).
class Scope {
    // Names hash as UTF-16 views, so the parser looks its tokens up without making strings; they
    // are short, so FNV-1a, inline, beats the library's byte hash.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const {
            std::uint64_t hash = 14695981039346656037ull;
            for (const char16_t unit : name) hash = (hash ^ unit) * 1099511628211ull;
            return static_cast<std::size_t>(hash);
        }
    };

public:
    /// One entry per name, keyed by the name's UTF-16 units.
    std::unordered_map<std::u16string, Symbol, NameHash, std::equal_to<>> symbols;
    TypeCounts localCounts{};               ///< local slots allocated so far per type
    /// Parallel lists, one entry per function declared or imported here: the Function, its own
    /// scope (null for an import) and its body (null for an import).
    std::vector<FunctionPtr> functions;
    std::vector<std::shared_ptr<Scope>> functionScopes;
    std::vector<AstNodePtr> functionAsts;

    /// Declares a variable (no constAst: the next slot of its type) or a constant (index -1).
    /// A name already here fails with "A variable named '{0}' already exists in this scope.".
    Symbol& NewSymbol(ValueType type, std::u16string_view name, AstNodePtr constAst = nullptr);
    /// Registers a function with its scope and body and adds its symbol; a taken name fails.
    void NewFunction(FunctionPtr func, std::shared_ptr<Scope> scope, AstNodePtr ast);
    /// The symbol of a name, or null.
    [[nodiscard]] const Symbol* Find(std::u16string_view name) const;
};

}  // namespace BriskoScript
