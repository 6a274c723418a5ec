/*
 * Fills and searches the name table that the parser resolves against. Variables, constants and
 * functions share one table, so a name can be declared once whatever its kind. Both declaring
 * methods check the name before changing anything, so a refused declaration uses up no slot and
 * leaves the lists alone.
 */
#include "script/Scope.h"

#include "script/ScriptError.h"

namespace BriskoScript {

Symbol& Scope::NewSymbol(ValueType type, std::u16string_view name, AstNodePtr constAst) {
    if (symbols.find(name) != symbols.end())
        throw ScriptError("A variable named '" + Utf16ToUtf8(name) + "' already exists in this scope.");
    Symbol symbol;
    symbol.name = Utf16ToUtf8(name);
    symbol.text = Str(std::u16string(name));
    symbol.type = type;
    if (constAst) {
        symbol.isConst = true;
        symbol.ast = std::move(constAst);
    } else {
        // The counter's old value becomes the slot, so the count is also the next free slot of
        // that type.
        symbol.index = localCounts[static_cast<std::size_t>(TypeSlot(type))]++;
    }
    return symbols.emplace(std::u16string(name), std::move(symbol)).first->second;
}

void Scope::NewFunction(FunctionPtr func, std::shared_ptr<Scope> scope, AstNodePtr ast) {
    std::u16string name = Utf8ToUtf16(func->name);
    if (symbols.find(name) != symbols.end())
        throw ScriptError("The name '" + func->name + "' is already declared in this scope.");
    Symbol symbol;
    symbol.name = func->name;
    symbol.text = Str(name);
    symbol.func = func;
    symbols.emplace(std::move(name), std::move(symbol));
    // The symbol has taken its copy by now, so the pointer can be moved. The three lists must grow
    // together, as one index serves them all.
    functions.push_back(std::move(func));
    functionScopes.push_back(std::move(scope));
    functionAsts.push_back(std::move(ast));
}

const Symbol* Scope::Find(std::u16string_view name) const {
    const auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : &it->second;
}

}  // namespace BriskoScript
