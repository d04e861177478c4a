/*
 * Hands the tips and hints profile to the viewer engine and returns its result as the exit code.
 */
#include "ratgeboprofile.h"

#include "runviewer.h"

int main(int argc, char **argv)
{
    return viewer::runViewer(ratgeboProfile(), argc, argv);
}
