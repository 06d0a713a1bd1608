// kx: the kit's components on the command line.
#include "Run.h"

int main(int argc, char** argv) { return kxcli::Run(argc, argv); }
