#pragma once
// The environment object of the scripts (GetEnvironment): the screen size in pixels.
struct environment {
  int screenwidth = 0;
  int screenheight = 0;
};

// GetEnvironment(env): 1 with the screen size filled in, -1 (env left as it was) when the screen
// cannot be asked.
int getenvironment(environment& env);
