/*
 * Turns source text into bytecode functions. The module's statements are parsed, folded and
 * emitted one at a time, while declared functions wait for the end of the parse and are then
 * folded and compiled, inner ones first, each by its own Compiler. EmitCode walks a tree, appends
 * operands before their instruction and hands calls, stores and control flow to the other
 * emitters. Constants and callees go into tables addressed by a one-byte index. Static types
 * decide which drops and conversions are added, and these come after the child's code because
 * emitting a call is what sets its type.
 */
#include "script/Compiler.h"

#include <bit>
#include <optional>

#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VM.h"

namespace BriskoScript {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw ScriptError(message); }
std::string Name(ValueType type) { return std::string(TypeName(type)); }
// Instructions that exist once per type lie in a row in ValueType order, so base plus type is the
// opcode. Reordering ValueType or Op breaks this. Callers keep Void away from the drops (57), and
// Void and Var away from the conversions (71 to Var, 77 from Var).
Op Family(int base, ValueType type) { return static_cast<Op>(base + static_cast<int>(type)); }

void CheckTableSize(std::size_t size, const char* what) {
    // Called before an entry is added: with 255 entries the next one gets index 255, the last that
    // fits an instruction's byte; with 256 it fails.
    if (size >= Compiler::kMaxTableEntries)
        Fail(std::string("Too many ") + what + " in one function (at most 256)");
}

void CheckLocalCounts(const Scope& scope, const Function& func) {
    for (std::size_t t = 0; t < scope.localCounts.size(); ++t) {
        // These are final counts, not the next index, hence > and not >=: 256 variables of one
        // type use indexes 0 to 255. Void has no count, so slot t belongs to type t + 1.
        if (scope.localCounts[t] > static_cast<std::int32_t>(Compiler::kMaxTableEntries))
            Fail("Too many " + Name(static_cast<ValueType>(t + 1)) + " variables in " + func.name + " (at most 256)");
    }
}

}  // namespace

void Compiler::AddOp(Op opCode) { op.push_back(static_cast<std::uint8_t>(opCode)); }

// Only the low byte of arg is kept, so 256 would be written as 0; table indexes and jump sizes are
// range-checked by the code around the calls.
void Compiler::AddOpArg(Op opCode, int arg) {
    op.push_back(static_cast<std::uint8_t>(opCode));
    op.push_back(static_cast<std::uint8_t>(arg & 0xFF));
}

// The low byte comes first: 300 is written as 44, 1.
void Compiler::AddOpArg2(Op opCode, int arg) {
    op.push_back(static_cast<std::uint8_t>(opCode));
    op.push_back(static_cast<std::uint8_t>(arg & 0xFF));
    op.push_back(static_cast<std::uint8_t>((arg >> 8) & 0xFF));
}

int Compiler::IntConst(std::int32_t value) {
    if (const auto it = iLookup.find(value); it != iLookup.end()) return it->second;
    CheckTableSize(iConst.size(), "int constants");
    iLookup.emplace(value, static_cast<int>(iConst.size()));
    iConst.push_back(value);
    return static_cast<int>(iConst.size()) - 1;
}

int Compiler::FloatConst(float value) {
    // The key is the bit pattern because comparing floats would merge 0.0 with -0.0, and a NaN
    // would not equal itself.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (const auto it = fLookup.find(bits); it != fLookup.end()) return it->second;
    CheckTableSize(fConst.size(), "float constants");
    fLookup.emplace(bits, static_cast<int>(fConst.size()));
    fConst.push_back(value);
    return static_cast<int>(fConst.size()) - 1;
}

int Compiler::StringConst(const Str& value) {
    if (const auto it = sLookup.find(value.Units()); it != sLookup.end()) return it->second;
    CheckTableSize(sConst.size(), "string constants");
    sLookup.emplace(value.Units(), static_cast<int>(sConst.size()));
    sConst.push_back(value.IsNull() ? Str(u"") : value);
    return static_cast<int>(sConst.size()) - 1;
}

int Compiler::FunctionConst(const FunctionPtr& func) {
    // Callees are told apart by name alone, so within one compiled body a name has to stand for
    // one function.
    if (const auto it = dLookup.find(func->name); it != dLookup.end()) return it->second;
    CheckTableSize(dConst.size(), "callees");
    dLookup.emplace(func->name, static_cast<int>(dConst.size()));
    dConst.push_back(func);
    return static_cast<int>(dConst.size()) - 1;
}

void Compiler::EmitCodePop(const Scope& scope, AstNode& node) {
    EmitCode(scope, node);
    // The type is read after EmitCode on purpose: for a call, EmitCall has only just set it.
    if (node.resultType != ValueType::Void) AddOp(Family(57, node.resultType));
}

void Compiler::EmitTypeConversion(const AstNode& source, ValueType targetType) {
    const ValueType from = source.resultType;
    if (from == targetType) return;
    if (from == ValueType::Void) Fail("Can't convert a void expression to type " + Name(targetType));
    if (targetType == ValueType::Void) Fail("Can't convert a non-void expression to void.");
    const bool fromContainer = from == ValueType::Object || from == ValueType::Array;
    const bool toContainer = targetType == ValueType::Object || targetType == ValueType::Array;
    // Containers convert only to and from Var: Object to Var and Var to Array pass, Object to
    // String and Int to Object fail.
    if ((fromContainer && targetType != ValueType::Var) || (from != ValueType::Var && toContainer))
        Fail("Can't convert type from " + Name(from) + " to " + Name(targetType) + ".");
    // Var is the middle step: Int to Float emits both instructions, Int to Var only the first, Var
    // to Int only the second.
    if (from != ValueType::Var) AddOp(Family(71, from));
    if (targetType != ValueType::Var) AddOp(Family(77, targetType));
}

// Leaves the container and, above it, the key on the stack, and stops short of the access itself,
// so that reading and storing can share it.
void Compiler::EmitElement(const Scope& scope, AstNode& node) {
    AstNode& container = *node.sub.at(0);
    AstNode& key = *node.sub.at(1);
    EmitCode(scope, container);
    EmitCode(scope, key);
    const auto cannotIndex = [&] {
        Fail("TypeError: Cannot index an expression of type " + Name(container.resultType) +
             " with an expression of type " + Name(key.resultType));
    };
    switch (container.resultType) {
        case ValueType::Var:
            // With a Var container the key's static type decides whether it is treated as an
            // object or an array. The conversion is emitted after the key, so the Var lies beneath
            // the key when it runs.
            if (key.resultType == ValueType::String) AddOp(Op::V_TO_O);
            else if (key.resultType == ValueType::Int) AddOp(Op::V_TO_A);
            else cannotIndex();
            break;
        case ValueType::Object:
            if (key.resultType != ValueType::String)
                Fail("TypeError: An expression of type 'object' can only be indexed with a string.");
            break;
        case ValueType::Array:
            if (key.resultType != ValueType::Int)
                Fail("TypeError: An expression of type 'array' can only be indexed with an int.");
            break;
        default: cannotIndex();
    }
}

// The object instructions serve an Object container and a Var container with a String key.
static bool UsesObjectOps(const AstNode& element) {
    // EmitElement has already refused the other pairings, so false here means an Int key on an
    // Array or a Var.
    const ValueType container = element.sub.at(0)->resultType;
    return container == ValueType::Object ||
           (container == ValueType::Var && element.sub.at(1)->resultType == ValueType::String);
}

void Compiler::EmitCode(const Scope& scope, AstNode& node) {
    switch (node.op) {
        case Op::NOP:
            switch (node.resultType) {
                case ValueType::Bool: AddOp(node.b ? Op::B_TRUE : Op::B_FALSE); break;
                case ValueType::Int:
                    // 0 to 254 travel inside the instruction and take no pool entry; -1, 255 and
                    // 1000 go through the pool.
                    if (node.i >= 0 && node.i <= 254) AddOpArg(Op::I_U8, node.i);
                    else AddOpArg(Op::I_CONST, IntConst(node.i));
                    break;
                case ValueType::Float: AddOpArg(Op::F_CONST, FloatConst(node.f)); break;
                case ValueType::String: AddOpArg(Op::S_CONST, StringConst(node.s)); break;
                case ValueType::Var: AddOp(Op::V_NULL); break;
                default: break;  // the empty statement
            }
            return;
        case Op::AST_SYMBOL: {
            const Symbol* symbol = node.Resolve(scope);
            if (!symbol) Fail("Unresolved symbol: '" + node.s.ToUtf8() + "'");
            if (symbol->func) Fail("TypeError: '" + node.s.ToUtf8() + "' is a function and has no value.");
            if (symbol->isConst) {
                EmitCode(scope, *symbol->ast);  // a constant is its literal
                return;
            }
            AddOpArg(Family(43, symbol->type), symbol->index);
            return;
        }
        case Op::CALL: EmitCall(scope, node); return;
        case Op::IF: EmitIf(scope, node); return;
        case Op::V_STORE: EmitStore(scope, node); return;
        case Op::RETURN: EmitReturn(scope, node); return;
        case Op::O_NEW:
            // Children alternate key, value, so two pairs are four children and the instruction
            // gets 2. Values are stored as Var, keys are emitted as they are.
            for (std::size_t k = 0; k + 1 < node.sub.size(); k += 2) {
                EmitCode(scope, *node.sub[k]);
                EmitCode(scope, *node.sub[k + 1]);
                EmitTypeConversion(*node.sub[k + 1], ValueType::Var);
            }
            AddOpArg(Op::O_NEW, static_cast<int>(node.sub.size() / 2));
            return;
        case Op::A_NEW:
            // [1, 2.5] emits 1, its conversion to Var, 2.5, its conversion to Var, then A_NEW 2.
            for (const AstNodePtr& element : node.sub) {
                EmitCode(scope, *element);
                EmitTypeConversion(*element, ValueType::Var);
            }
            AddOpArg(Op::A_NEW, static_cast<int>(node.sub.size()));
            return;
        case Op::AST_BLOCK:
            // A nested block leaves nothing behind: only a function body keeps its last value.
            for (const AstNodePtr& statement : node.sub) EmitCodePop(scope, *statement);
            return;
        case Op::AST_FOR: EmitFor(scope, node); return;
        case Op::AST_AS:
            EmitCode(scope, *node.sub.at(0));
            EmitTypeConversion(*node.sub.at(0), node.resultType);
            return;
        case Op::AST_ELEMENT:
            EmitElement(scope, node);
            AddOp(UsesObjectOps(node) ? Op::O_GET : Op::A_GET);
            return;
        default:
            if (static_cast<int>(node.op) >= static_cast<int>(Op::AST_BREAK))
                Fail("Not yet implemented: " + OpName(node.op));
            // Operators are emitted in postfix order: x * 2 gives x, then 2, then the opcode. A
            // one-operand node such as S_LEN has just the first child.
            if (node.Child(0)) EmitCode(scope, *node.sub[0]);
            if (node.sub.size() == 2 && node.sub[1]) EmitCode(scope, *node.sub[1]);
            AddOp(node.op);
            return;
    }
}

void Compiler::EmitCall(const Scope& scope, AstNode& node) {
    const AstNode& calleeNode = *node.sub.at(0);
    const std::string name = calleeNode.s.ToUtf8();
    const Symbol* symbol = calleeNode.Resolve(scope);
    if (!symbol || !symbol->func) Fail("TypeError: '" + name + "' is not a function.");
    const FunctionPtr& callee = symbol->func;
    // The first child is the callee, so a call with two arguments has three children.
    if (node.sub.size() - 1 != callee->arguments.size())
        Fail("ArgumentError: '" + name + "' called with wrong number of arguments.");
    for (std::size_t k = 1; k < node.sub.size(); ++k) {
        EmitCode(scope, *node.sub[k]);
        EmitTypeConversion(*node.sub[k], callee->arguments[k - 1]);
    }
    // Only the pointer is stored, so the callee needs its signature by now but not its code;
    // module statements are emitted before the functions are compiled.
    AddOpArg(Op::CALL, FunctionConst(callee));
    node.resultType = callee->resultType;
}

void Compiler::EmitStore(const Scope& scope, AstNode& node) {
    AstNode& target = *node.sub.at(0);
    AstNode& value = *node.sub.at(1);
    if (target.op == Op::AST_ELEMENT) {
        EmitElement(scope, target);
        EmitCode(scope, value);
        EmitTypeConversion(value, ValueType::Var);
        AddOp(UsesObjectOps(target) ? Op::O_SET : Op::A_SET);
        return;
    }
    if (target.op != Op::AST_SYMBOL) Fail("Bad LHS type for assignment operation.");
    const Symbol* symbol = target.Resolve(scope);
    if (!symbol) Fail("Unresolved symbol: '" + target.s.ToUtf8() + "'");
    // Folding already refuses constants that become literals, but PopFold leaves the name of a Var
    // constant a symbol, and this test stops that one.
    if (symbol->func || symbol->isConst) Fail("Bad LHS type for assignment operation.");
    EmitCode(scope, value);
    EmitTypeConversion(value, symbol->type);
    AddOpArg(Family(50, symbol->type), symbol->index);
}

void Compiler::EmitReturn(const Scope& scope, AstNode& node) {
    AstNode& value = *node.sub.at(0);
    EmitCode(scope, value);
    // Without a declared function, as in module code, the value is returned with whatever type it
    // has. In an int function a Void value fails in EmitTypeConversion.
    if (declared_) {
        // A declared function returns exactly its declared type: a void one drops the value.
        if (declared_->resultType == ValueType::Void) {
            if (value.resultType != ValueType::Void) AddOp(Family(57, value.resultType));
        } else {
            EmitTypeConversion(value, declared_->resultType);
        }
    }
    AddOp(Op::RETURN);
}

void Compiler::EmitIf(const Scope& scope, AstNode& node) {
    AstNodePtr then = node.Child(0), otherwise = node.Child(1), condition = node.Child(2);
    if (!condition || condition->resultType != ValueType::Bool) Fail("'if' on a non bool value");
    EmitCode(scope, *condition);
    AddOpArg(Op::IF, 0);
    // The jump size is not known yet, so a 0 is written and op[c1 - 1] is filled in later.
    const std::size_t c1 = op.size();
    if (then) EmitCodePop(scope, *then);
    if (otherwise) AddOpArg(Op::ELSE, 0);
    // c2 is taken after ELSE and its operand, so a false condition jumps past them into the else
    // part. With a one-byte condition and three bytes in each arm, c1 is 3, c2 is 8 and n is 4:
    // the jump covers n + 1 bytes from c1. The byte thus reaches 256 bytes at most, ELSE included.
    const std::size_t c2 = op.size();
    const auto n = static_cast<std::int64_t>(c2) - static_cast<std::int64_t>(c1) - 1;
    if (n < 0 || n > 255) Fail("'if' case size out of range.");
    op[c1 - 1] = static_cast<std::uint8_t>(n);
    if (otherwise) {
        EmitCodePop(scope, *otherwise);
        const std::size_t c3 = op.size();
        const auto m = static_cast<std::int64_t>(c3) - static_cast<std::int64_t>(c2) - 1;
        if (m < 0 || m > 255) Fail("'else' case size out of range.");
        op[c2 - 1] = static_cast<std::uint8_t>(m);
    }
}

void Compiler::EmitFor(const Scope& scope, AstNode& node) {
    AstNodePtr init = node.Child(0), condition = node.Child(1), step = node.Child(2), body = node.Child(3);
    if (!condition || condition->resultType != ValueType::Bool) Fail("'for' condition is a non bool value");
    if (init) EmitCodePop(scope, *init);
    // Marked after init, so init runs once and each round starts again at the condition. Body and
    // step drop their values, which keeps the stack level from round to round.
    const std::size_t c0 = op.size();
    EmitCode(scope, *condition);
    AddOpArg(Op::IF, 0);
    const std::size_t c1 = op.size();
    if (body) EmitCodePop(scope, *body);
    if (step) EmitCodePop(scope, *step);
    // Measured before CONTINUE is added, so op.size() is where CONTINUE will stand. With a 5-byte
    // condition at 0, IF and 8 bytes of body and step, that is 15 and back is 10: 15 - 10 - 5 is
    // 0, the condition.
    const auto back = static_cast<std::int64_t>(op.size()) - static_cast<std::int64_t>(c0) - 5;
    // CONTINUE n lands on p - n - 5; n must fit its byte to land on the condition again.
    if (back < 0 || back > 255) Fail("'for' block size out of range.");
    AddOpArg(Op::CONTINUE, static_cast<int>(back));
    const std::size_t c2 = op.size();
    // c2 lies behind CONTINUE, so a false condition leaves the loop. In the same example c1 is 7,
    // c2 is 17 and m is 9.
    const auto m = static_cast<std::int64_t>(c2) - static_cast<std::int64_t>(c1) - 1;
    if (m < 0 || m > 255) Fail("'for' block size out of range.");
    op[c1 - 1] = static_cast<std::uint8_t>(m);
}

void Compiler::EmitDefault(ValueType type) {
    switch (type) {
        case ValueType::Bool: AddOp(Op::B_FALSE); break;
        case ValueType::Int: AddOpArg(Op::I_U8, 0); break;
        case ValueType::Float: AddOpArg(Op::F_CONST, FloatConst(0.0f)); break;
        case ValueType::String: AddOpArg(Op::S_CONST, StringConst(Str(u""))); break;
        case ValueType::Object: AddOpArg(Op::O_NEW, 0); break;
        case ValueType::Array: AddOpArg(Op::A_NEW, 0); break;
        case ValueType::Var: AddOp(Op::V_NULL); break;
        default: break;
    }
}

void Compiler::EmitBody(const Scope& scope, AstNode& body, const Function& func, bool isModule) {
    // EmitReturn reads this, so it has to be set before any statement is emitted.
    declared_ = isModule ? nullptr : &func;
    if (body.op != Op::AST_BLOCK) {
        EmitCodePop(scope, body);
        return;
    }
    for (std::size_t k = 0; k + 1 < body.sub.size(); ++k) EmitCodePop(scope, *body.sub[k]);
    AstNode* last = body.sub.empty() ? nullptr : body.sub.back();
    if (last) EmitCode(scope, *last);  // the last statement's value is the result
    if (isModule) return;
    // A declared function always ends holding exactly one value of its result type (none for void).
    const ValueType lastType = last ? last->resultType : ValueType::Void;
    // An int function ending in the expression 2.5 gets a conversion to Int; an empty one, or one
    // ending in a Void statement, gets a default 0. After a final return nothing is added, since
    // EmitReturn has already matched the type.
    if (func.resultType == ValueType::Void) {
        if (lastType != ValueType::Void) AddOp(Family(57, lastType));
    } else if (lastType != ValueType::Void) {
        EmitTypeConversion(*last, func.resultType);
    } else if (!last || last->op != Op::RETURN) {
        EmitDefault(func.resultType);
    }
}

void Compiler::FillFunction(Function& func) {
    func.op = op;
    // A function without constants gets no pools at all; with one constant it gets all three, even
    // if two are empty.
    if (!iConst.empty() || !fConst.empty() || !sConst.empty()) {
        ValueSet pools;
        pools.i = iConst;
        pools.f = fConst;
        pools.s = sConst;
        func.consts = std::move(pools);
    }
    if (!dConst.empty()) func.functions = dConst;
}

void Compiler::OptimizeFunction(Function& /*func*/, Scope& scope, AstNodePtr body) {
    // The three lists run in parallel: entry k of each belongs to the same function. One with a
    // null tree is skipped.
    for (std::size_t k = 0; k < scope.functions.size(); ++k) {
        if (scope.functionAsts[k])
            OptimizeFunction(*scope.functions[k], *scope.functionScopes[k], scope.functionAsts[k]);
    }
    body->Optimize(scope);
}

void Compiler::CompileFunction(Function& func, Scope& scope, AstNodePtr body) {
    for (std::size_t k = 0; k < scope.functions.size(); ++k) {
        if (scope.functionAsts[k])
            CompileFunction(*scope.functions[k], *scope.functionScopes[k], scope.functionAsts[k]);
    }
    CheckLocalCounts(scope, func);
    // A fresh Compiler gives each function its own code and tables, so the limit of 256 entries
    // counts per function.
    Compiler compiler;
    // No declared name can be "__module": a leading "_" is a token of its own.
    compiler.EmitBody(scope, *body, func, func.name == "__module");
    compiler.FillFunction(func);
    func.localCounts = scope.localCounts;
}

FunctionPtr Compiler::FromSource(const std::u16string& src) { return CompileModule(src); }

FunctionPtr Compiler::FromSource(std::string_view utf8Source) { return CompileModule(Utf8ToUtf16(utf8Source)); }

FunctionPtr Compiler::CompileModule(std::u16string source) {
    Parser parser;
    parser.TokenizeSource(std::move(source));
    // The module's statements go to two arenas in turn: the one not holding `last` is reset
    // before each statement, so only two statements' trees live at a time.
    AstArena statements[2];
    int current = 0;
    Scope& scope = *parser.scope;
    auto module = std::make_shared<Function>();
    module->name = "__module";
    module->resultType = ValueType::Void;

    // A failure waits for the end of the parse and keeps the order of whole passes: a parse error
    // first, then the folding of the functions and of the module, then their compiling.
    std::optional<ScriptError> foldError, emitError;
    VM folder;
    Compiler compiler;
    const auto emit = [&](AstNode& statement, bool pop) {
        // After a failure no more code is needed, but the loop goes on parsing, because a later
        // parse error takes precedence.
        if (foldError || emitError) return;
        try {
            if (pop) compiler.EmitCodePop(scope, statement);
            else compiler.EmitCode(scope, statement);
        } catch (const ScriptError& e) {
            emitError = e;
        }
    };
    AstNodePtr last = nullptr;  // folded and not yet emitted: the module's last statement keeps its value
    while (!parser.AtListEnd()) {
        statements[current].Reset();
        parser.SetStatementArena(statements[current]);
        AstNodePtr statement = parser.ParseStatement();
        // The arenas are not swapped here, so the next round resets the same one and the tree of
        // last stays intact.
        if (!statement) continue;
        // A failed fold may leave operands on the shared VM, so folder is not used again after
        // one.
        if (!foldError) {
            try {
                AstNode::FoldStatement(statement, folder, scope);
            } catch (const ScriptError& e) {
                foldError = e;
            }
        }
        // A statement is emitted once the next one exists, for only then is it known not to be the
        // final one. Of A, B and C, A and B are emitted with a drop, and C after the loop keeps
        // its value.
        if (last) emit(*last, true);
        last = statement;
        // Swapped only after the previous statement was emitted: the arena reset next holds that
        // statement's tree, which is no longer needed.
        current ^= 1;
    }
    if (last) emit(*last, false);

    for (std::size_t k = 0; k < scope.functions.size(); ++k) {
        if (scope.functionAsts[k]) OptimizeFunction(*scope.functions[k], *scope.functionScopes[k], scope.functionAsts[k]);
    }
    if (foldError) throw *foldError;
    for (std::size_t k = 0; k < scope.functions.size(); ++k) {
        if (scope.functionAsts[k]) CompileFunction(*scope.functions[k], *scope.functionScopes[k], scope.functionAsts[k]);
    }
    // The module's counts are final only after the parse, so this check follows the emitting.
    // Indexes cut to one byte in the meantime do no harm, as the throw keeps that code from being
    // returned.
    CheckLocalCounts(scope, *module);
    if (emitError) throw *emitError;
    compiler.FillFunction(*module);
    module->localCounts = scope.localCounts;
    return module;
}

}  // namespace BriskoScript
