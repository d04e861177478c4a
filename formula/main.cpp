/*
 * Hands the formula profile to the viewer, whose result becomes the exit status.
 */
#include "formoraprofile.h"

#include "runviewer.h"

int main(int argc, char **argv)
{
    return viewer::runViewer(formoraProfile(), argc, argv);
}
