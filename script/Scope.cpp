#include "script/Scope.h"

#include "script/ScriptError.h"

namespace BriskoScript {

Symbol& Scope::NewSymbol(ValueType type, const std::string& name, AstNodePtr constAst) {
    if (symbols.count(name) != 0) throw ScriptError("A variable named '" + name + "' already exists in this scope.");
    Symbol symbol;
    symbol.name = name;
    symbol.text = Str::FromUtf8(name);
    symbol.type = type;
    if (constAst) {
        symbol.isConst = true;
        symbol.ast = std::move(constAst);
    } else {
        symbol.index = localCounts[static_cast<std::size_t>(TypeSlot(type))]++;
    }
    return symbols.emplace(name, std::move(symbol)).first->second;
}

void Scope::NewFunction(FunctionPtr func, std::shared_ptr<Scope> scope, AstNodePtr ast) {
    if (symbols.count(func->name) != 0)
        throw ScriptError("The name '" + func->name + "' is already declared in this scope.");
    Symbol symbol;
    symbol.name = func->name;
    symbol.text = Str::FromUtf8(func->name);
    symbol.func = func;
    symbols.emplace(func->name, std::move(symbol));
    functions.push_back(std::move(func));
    functionScopes.push_back(std::move(scope));
    functionAsts.push_back(std::move(ast));
}

const Symbol* Scope::Find(const std::string& name) const {
    const auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : &it->second;
}

}  // namespace BriskoScript
