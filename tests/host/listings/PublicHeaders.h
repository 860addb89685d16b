#pragma once

#include <string>
#include <vector>

// What the host's public headers declare for forms' code, read from their
// text: enough of C++ for the way those headers are written.
struct PublicHeaders {
    struct Function {
        std::string owner; // the class ("MenuItem" for a nested one); "" for a free function
        std::string name;
        int parameters;    // -1 for a data member
        std::string header;
    };
    struct Enum {
        std::string name; // "Color", "MenuItem::Kind"
        std::vector<std::pair<std::string, long long>> enumerators;
    };

    struct Class {
        std::string name; // qualified like an owner
        bool derived;     // has a base class, whose members it has too
    };

    std::vector<Class> classes; // those with a body
    std::vector<Function> members;    // public members and free functions
    std::vector<Enum> enums;
    std::vector<std::string> constants; // inline constexpr at namespace scope
};

PublicHeaders scanPublicHeaders(const std::string &directory);
