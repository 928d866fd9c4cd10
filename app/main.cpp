#include "app/placeholder_form.h"
#include "app/program.h"

int main(int argc, char** argv) { return app::RunProgram(argc, argv, Form1); }
