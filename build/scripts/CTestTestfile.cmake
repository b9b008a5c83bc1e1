# CMake generated Testfile for 
# Source directory: /work/main/scripts
# Build directory: /work/main/build/scripts
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
