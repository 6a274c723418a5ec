// zscript: compiles a script-language source file and runs it.
//   zscript FILE             compile, bind the host functions, run the module once
//   zscript --dump FILE      print every function's bytecode and constant pools, run nothing
//   zscript --repeat N FILE  compile once, run the module N times (a fresh VM each time)
// A compile or run failure prints its message on standard error and exits 1; bad usage exits 2.
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "HostFunctions.h"
#include "script/Compiler.h"
#include "script/Disassembler.h"
#include "script/ScriptError.h"

namespace {

int Usage() {
    std::cerr << "usage: zscript [--dump | --repeat N] FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool dump = false;
    long repeat = 1;
    const char* path = nullptr;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--dump") {
            dump = true;
        } else if (arg == "--repeat" && k + 1 < argc) {
            const char* text = argv[++k];
            const auto result = std::from_chars(text, text + std::strlen(text), repeat);
            if (result.ec != std::errc() || *result.ptr != '\0' || repeat < 0) return Usage();
        } else if (!path && !arg.empty() && arg[0] != '-') {
            path = argv[k];
        } else {
            return Usage();
        }
    }
    if (!path) return Usage();

    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "Can't read " << path << "\n";
        return 1;
    }
    std::ostringstream source;
    source << file.rdbuf();

    try {
        const BriskoScript::FunctionPtr module = BriskoScript::Compiler::FromSource(source.str());
        BindHostFunctions(*module, std::cout);
        if (dump) {
            std::cout << BriskoScript::Disassembler::Dump(*module);
            return 0;
        }
        for (long k = 0; k < repeat; ++k) module->Eval();
    } catch (const BriskoScript::ScriptError& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {  // out of memory and the like: still a failed run
        std::cout.flush();
        std::cerr << "zscript: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
