#include "app/program.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) { return app::RunProgram(argc, argv, Form1); }
