# A line comment
def hello(name):
    text = "Hello, \"World\""  # tail
    other = 'single # not a comment'
    n = 42
    return text + other + str(n)

class Thing:
    pass
