/*
 * Turns bytecode into readable text in two layers. Instructions walks the bytes and makes one line
 * per instruction, while DumpOne adds the signature, local counts, byte offsets, constant pools
 * and callee names, then descends into the callees. Both walks take operand widths from
 * OpHelper::OperandBytes, so their offsets stay in step. One Dump call shares a single stream and
 * a single set of visited functions.
 */
#include "script/Disassembler.h"

#include <set>
#include <sstream>

#include "script/Op.h"
#include "script/VarConvert.h"

namespace BriskoScript {
namespace {

std::string Signature(const Function& func) {
    std::string text(TypeName(func.resultType));
    text += " " + func.name + "(";
    for (std::size_t k = 0; k < func.arguments.size(); ++k) {
        if (k > 0) text += ", ";
        text += TypeName(func.arguments[k]);
    }
    return text + ")";
}

void DumpOne(const Function& func, std::ostringstream& out, std::set<const Function*>& seen) {
    // Marks the function before its callees are visited, so direct or mutual recursion ends here.
    // Identity is the pointer, so two functions with the same name are both listed.
    if (!seen.insert(&func).second) return;
    if (!func.op) {
        out << "import " << Signature(func) << (func.execute ? " (bound)" : " (unbound)") << "\n";
        return;
    }
    out << "function " << Signature(func) << "\n";
    if (func.localCounts) {
        out << "  locals";
        // Must follow the index order of TypeCounts.
        static constexpr const char* letters[] = {"b", "i", "f", "s", "o", "a", "v"};
        for (std::size_t t = 0; t < 7; ++t) out << " " << letters[t] << "=" << (*func.localCounts)[t];
        out << "\n";
    }
    std::size_t at = 0;
    for (const std::string& line : Disassembler::Instructions(*func.op)) {
        out << "  " << at << ": " << line << "\n";
        // Repeats the step Instructions made for this line: a one-byte operand at offset 4 puts
        // the next line at 6. A truncated instruction moves `at` past the end, but its line is the
        // last, so nothing is read there.
        at += 1 + static_cast<std::size_t>(OpHelper::OperandBytes(static_cast<Op>((*func.op)[at])));
    }
    if (func.consts) {
        for (std::size_t k = 0; k < func.consts->i.size(); ++k) out << "  i[" << k << "] = " << func.consts->i[k] << "\n";
        for (std::size_t k = 0; k < func.consts->f.size(); ++k) out << "  f[" << k << "] = " << FloatText(func.consts->f[k]) << "\n";
        for (std::size_t k = 0; k < func.consts->s.size(); ++k) out << "  s[" << k << "] = \"" << func.consts->s[k].ToUtf8() << "\"\n";
    }
    for (std::size_t k = 0; k < func.functions.size(); ++k) out << "  callee[" << k << "] = " << func.functions[k]->name << "\n";
    for (const FunctionPtr& callee : func.functions) DumpOne(*callee, out, seen);
}

}  // namespace

std::vector<std::string> Disassembler::Instructions(const std::vector<std::uint8_t>& op) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < op.size()) {
        const auto code = static_cast<Op>(op[at]);
        const int width = OpHelper::OperandBytes(code);
        std::string line = OpName(code);
        // The last operand byte sits at `at + width`, so a two-byte operand at offset 3 needs at
        // least 6 bytes.
        if (width > 0 && at + static_cast<std::size_t>(width) >= op.size()) {
            lines.push_back(line + " <truncated>");
            break;
        }
        if (width == 1) line += " " + std::to_string(op[at + 1]);
        // Low byte first, with the sign taken from the high byte: 254, 255 reads as 254 + 256 * -1
        // = -2.
        if (width == 2) line += " " + std::to_string(op[at + 1] + 256 * static_cast<std::int8_t>(op[at + 2]));
        lines.push_back(line);
        at += 1 + static_cast<std::size_t>(width);
    }
    return lines;
}

std::string Disassembler::Dump(const Function& func) {
    std::ostringstream out;
    std::set<const Function*> seen;
    DumpOne(func, out, seen);
    return out.str();
}

}  // namespace BriskoScript
