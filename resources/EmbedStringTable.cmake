# Turns the string table into a C++ raw string literal that StringTable.cpp parses at compile time.
#   cmake -DINPUT=stringtable.txt -DOUTPUT=stringtable.inc -P EmbedStringTable.cmake
set(delimiter "strtab")
file(READ "${INPUT}" content)
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the text )${delimiter}\" and cannot be embedded")
endif()
file(WRITE "${OUTPUT}" "R\"${delimiter}(${content})${delimiter}\"\n")
