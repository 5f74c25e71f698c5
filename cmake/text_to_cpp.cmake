# Turns a text file into a C++ constant at build time, so that the program
# carries it without reading a file beside it:
#   cmake -DINPUT=style.css -DOUTPUT=style.cpp -DHEADER=check/report/report_style.h
#         -DNAME=kombiva::check::kReportStyle -P text_to_cpp.cmake
# The header declares NAME as `extern const std::string_view`.
file(READ "${INPUT}" text)
if(text MATCHES "\\)text\"")
  message(FATAL_ERROR "${INPUT} holds the end of the raw string literal: )text\"")
endif()
file(WRITE "${OUTPUT}" "// Made from ${INPUT} by text_to_cpp.cmake; edit that file.\n#include \"${HEADER}\"\n\nconst std::string_view ${NAME} = R\"text(${text})text\";\n")
