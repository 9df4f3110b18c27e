#pragma once
// Creating a new, empty book file.
#include <string>

// Creates the book file at the GBK path with the book table and its indexes. The settings favour
// bulk writing; write-ahead logging stays with the file. False when the file cannot be created
// or already holds a book table.
bool CreateBookFile(const std::string& path);
