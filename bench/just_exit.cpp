// The whole run's peer: a program that ends as soon as it starts, so the
// run's ratio to it shows what the run costs above starting a process.
int main() { return 0; }
