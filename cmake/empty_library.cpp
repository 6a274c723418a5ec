// Gives a library an object while none of its folders has been added yet.
