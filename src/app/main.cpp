#include "Program.h"

int main(int argc, char **argv)
{
    return corvane::runProgram(std::vector<std::string>(argv, argv + argc));
}
