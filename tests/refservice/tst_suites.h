#pragma once

// The test classes of this folder, run one after another by main().
int runEndpointTests(int argc, char **argv);
int runOrderTests(int argc, char **argv);
int runFaultTests(int argc, char **argv);
int runProgramTests(int argc, char **argv);
int runPreparedTests(int argc, char **argv);
int runHeldOrderTests(int argc, char **argv);
int runAllocationMaxTests(int argc, char **argv);
