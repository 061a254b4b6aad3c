/*
 * Hands the whole process to Launch::main, which takes every step.
 */
#include "app/Launch.h"

int main(int argc, char* argv[])
{
    return Launch::main(argc, argv);
}
