#include <iostream>

int main(int, char **)
{
    std::cout << "corvane: the host is being built; nothing to show yet.\n";
    return 0;
}
