/*
 * Passes the arguments without the program's name to runCli and returns its status.
 */
#include <string>
#include <vector>

#include "CliProgram.h"

int main(int argc, char** argv) { return ardel::cli::runCli(std::vector<std::string>(argv + 1, argv + argc)); }
