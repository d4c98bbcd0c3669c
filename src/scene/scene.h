#pragma once

// Sets the projection, background, lighting and culling, and the starting view.
void initScene();

// Display callback: draws the cube as the view state says and shows it.
void renderScene();
