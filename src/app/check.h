#pragma once
// The command line "check": the problems of scripts, printed the way compilers
// print them, without any window.

#include <ostream>
#include <string>
#include <vector>

// Checks every script named in args ("--format json" or "--format text" may come
// first or between them) and prints one line per problem to out, sorted by file
// and line; files that cannot be read are named on err. Returns 0 without
// errors, 1 with errors, 2 when a file could not be read or the arguments are wrong.
int RunCheck(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
