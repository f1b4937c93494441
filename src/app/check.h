#pragma once
// The command line "check": the problems of scripts, printed the way compilers
// print them, without any window.

#include <ostream>
#include <string>
#include <vector>

// Checks every script named in args and prints one line per problem to out,
// sorted by file and line; files that cannot be read are named on err. Options
// may come between the files: "--format json|sarif|text", "--disable CODE,..."
// and "--enable CODE,..." (the later one wins, "all" names every code; enabling
// also overrides the script's own "rem quivex: disable="), "--fix" (the safe
// fixes are written into the files first) and "--list" (the codes with their
// explanations and the address of each code's help page in helpFolder, nothing else). Returns 0 without errors, 1 with
// errors, 2 when a file could not be read or written or the arguments are wrong.
int RunCheck(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const std::string &helpFolder = {});
