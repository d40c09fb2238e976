// Process start-up: the tables every subsystem reads are built by
// globalStaticInit, which runs once before main.
#pragma once

void globalStaticInit();
